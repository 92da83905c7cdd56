// FolderDialog: the folder dialog ("New Folder..." / "Edit Folder..."): the name, the colour (four
// folder pictures for GLYPH_ID 0 to 3, handed in by the caller that owns the tree's pictures) and
// "Password protect this folder", shown only when the caller allows locking (folder protection on
// and the locked folders shown). OK with an empty name says so and keeps the dialog open; a name of
// spaces is a name. OK hands the values to the caller's writer, and a write that fails keeps the
// dialog open.
#pragma once

#include "editing/folders/FolderRules.h"

#include <QDialog>
#include <QIcon>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace shelfwise {

class UiServices;

class FolderDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { New, Edit };
    // Writes the values; false when nothing was written (the writer has told the user).
    using Writer = std::function<bool(const FolderRules::FolderValues& values)>;

    FolderDialog(Mode mode, UiServices& ui, const std::array<QIcon, 4>& colours, bool lockAllowed,
                 QWidget* parent = nullptr);

    // Shows a folder's stored values (edit mode): the colour whose value is `glyph`, else the first.
    void setValues(const FolderRules::FolderValues& values);
    // The values as the controls hold them. A hidden tick box keeps what setValues() gave it, so
    // editing a locked folder while locking is not offered leaves it locked; a new folder starts
    // unticked.
    FolderRules::FolderValues values() const;
    void setWriter(Writer writer) { m_writer = std::move(writer); }

    QLineEdit* nameField() const { return m_name; }
    QComboBox* colourBox() const { return m_colours; }
    QCheckBox* passwordBox() const { return m_password; }

    // Sizes and places the dialog from section "FolderDialog" of `path` (ui.ini), which keeps them when
    // the dialog closes.
    void setUiIni(const QString& path);

    void accept() override;
    void done(int result) override;

private:
    Mode m_mode;
    UiServices& m_ui;
    QLineEdit* m_name = nullptr;
    QComboBox* m_colours = nullptr;
    QCheckBox* m_password = nullptr;
    Writer m_writer;
    QString m_uiIni;
};

} // namespace shelfwise
