// A protected collection written with another collection key is refused with a clear message
// instead of asking for a password that can never match.
#include "collection/CollectionData.h"
#include "collection/CollectionKeySetting.h"
#include "program/IniFile.h"
#include "program/ScrambleText.h"
#include "collection/TextCodec.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace shelfwise {
namespace {

// Builds a new collection under the given keys and adds a security row. Its PASSWORD is "pw",
// encoded and then scrambled with keys.password. The row turns on folder protection and, when
// asked, file protection; the collection is then saved as other.swl in dir and closed.
QString writeProtectedCollection(const QTemporaryDir& dir, const CollectionKeys& keys, bool protectFile)
{
    test::ScriptedUi ui;
    CollectionData data(ui, keys);
    EXPECT_TRUE(data.createNewCollection(dir.path()));
    const QByteArray scrambled = scrambleText(QByteArray::fromStdString(TextCodec::encode(QStringLiteral("pw"))),
                                              QByteArray::fromStdString(keys.password), ScrambleDirection::Scramble);
    data.ttSecurity.append();
    data.ttSecurity.setValue("PASSWORD", tome::Value::text(scrambled.toStdString()));
    data.ttSecurity.setValue("PROTECT_FILE", tome::Value::integer(protectFile, tome::FieldType::Boolean));
    data.ttSecurity.setValue("PROTECT_FOLDERS", tome::Value::integer(1, tome::FieldType::Boolean));
    data.ttSecurity.post();
    const QString file = dir.filePath(QStringLiteral("other.swl"));
    EXPECT_TRUE(data.saveCollectionFile(file));
    data.closeCollectionFile();
    return file;
}

TEST(CollectionKey, ProtectedFileOfAnotherKeyIsRefusedClearly)
{
    QTemporaryDir dir;
    const QString file = writeProtectedCollection(dir, CollectionKeys{"{another-installation-key}"}, true);

    test::ScriptedUi ui;
    ui.passwordAnswers << QStringLiteral("pw");
    // Built without the writing key, this object must refuse the file with the single other-key
    // text. It must do so before taking the queued password answer and leave no working copy.
    CollectionData ours(ui);
    EXPECT_FALSE(ours.openCollectionFile(file));
    EXPECT_EQ(ui.texts(), QStringList{CollectionData::otherKeyText()});
    EXPECT_EQ(ui.passwordAnswers.size(), 1); // never asked
    EXPECT_TRUE(ours.workingCopy().isEmpty());
}

TEST(CollectionKey, TheSameKeyOpensAndAsks)
{
    QTemporaryDir dir;
    const CollectionKeys keys{"{another-installation-key}"};
    const QString file = writeProtectedCollection(dir, keys, true);

    test::ScriptedUi ui;
    ui.passwordAnswers << QStringLiteral("pw");
    // With the writing keys, the stored password unscrambles to "pw", so the queued answer is
    // taken and accepted without any message.
    CollectionData same(ui, keys);
    EXPECT_TRUE(same.openCollectionFile(file));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(ui.passwordAnswers.isEmpty());
    EXPECT_EQ(same.security().password, QStringLiteral("pw"));
    same.closeCollectionFile();
}

// The program and shelfwise-cli read the key from options.ini alike; no value keeps the built-in key.
TEST(CollectionKey, TheSettingNamesTheKey)
{
    const std::string builtIn{kDefaultCollectionPassword};
    // Covers no text, another key in the section, an empty value, a set value and the key name in
    // another section. Only a non-empty value under [Keys] replaces the built-in key.
    const struct {
        const char* options;
        std::string key;
    } cases[] = {
        {"", builtIn},
        {"[Keys]\r\nProxyKey=x\r\n", builtIn},
        {"[Keys]\r\nCollectionKey=\r\n", builtIn},
        {"[Keys]\r\nCollectionKey={another-installation-key}\r\n", "{another-installation-key}"},
        {"[Other]\r\nCollectionKey=nope\r\n", builtIn},
    };
    // Each text is parsed as an ini file with CRLF line ends before the key is read from it.
    for (const auto& c : cases)
        EXPECT_EQ(collectionKeysFrom(IniFile::fromText(QString::fromUtf8(c.options))).password, c.key) << c.options;
}

} // namespace
} // namespace shelfwise
