// HtmlContentPage: the second HTML page of the import and export wizard -- what the site holds
// (My Collection, My Wishlist or both), its title and whether it shows thumbnails.
#pragma once

#include "exchange/HtmlExportOptions.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace shelfwise {

class HtmlContentPage : public QWidget {
    Q_OBJECT

public:
    explicit HtmlContentPage(QWidget* parent = nullptr);

    // The title box starts with the collection file's name without folder and extension.
    void setCollectionFile(const QString& path);
    void readInto(HtmlExportOptions& options) const;
    void setFrom(const HtmlExportOptions& options);

private:
    QButtonGroup* m_include = nullptr;
    QLineEdit* m_title = nullptr;
    QCheckBox* m_images = nullptr;
};

} // namespace shelfwise
