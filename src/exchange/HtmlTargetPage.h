// HtmlTargetPage: the first HTML page of the import and export wizard -- the folder to write the
// site into, frames or not, and the colour style. Its checks live in HtmlExportRun.
#pragma once

#include "exchange/HtmlExportOptions.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace shelfwise {

class HtmlExportRun;
class UiServices;

class HtmlTargetPage : public QWidget {
    Q_OBJECT

public:
    HtmlTargetPage(UiServices& ui, QWidget* parent = nullptr);

    // "Next >": false (with the message shown) while no existing folder is chosen.
    bool validatePage(HtmlExportRun& run);
    void readInto(HtmlExportOptions& options) const;
    void setFrom(const HtmlExportOptions& options);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    // Browse...: the folder dialog, starting at the chosen folder.
    void browse();

    static QString placeholderText() { return QStringLiteral("<click the Browse button to select or create a folder>"); }

private:
    UiServices& m_ui;
    QString m_folder;
    QLabel* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QButtonGroup* m_frames = nullptr;
    QButtonGroup* m_style = nullptr;
};

} // namespace shelfwise
