// A captioned panel that collapses to its caption bar. The caption bar (17 pixels, bold white text
// on grey) carries a button that collapses or expands the panel; a double-click on the bar is
// reported (the details display opens its panel-order dialog from it). The panel's content is one
// widget under the bar; collapsed, only the bar shows and the panel is as high as the bar.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace shelfwise {

class CollapsiblePanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCaptionHeight = 17;

    explicit CollapsiblePanel(const QString& caption = {}, QWidget* parent = nullptr);

    // The caption as the program writes it: "&&" stands for one ampersand.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The caption as shown.
    QString shownCaption() const;

    // The content widget (owned by the panel); a previous content is deleted.
    QWidget* content() const { return m_content; }
    void setContent(QWidget* content);

    bool isCollapsed() const { return m_collapsed; }
    // Shows or hides the content; reports collapsedChanged when the state changes.
    void setCollapsed(bool collapsed);

    QWidget* captionBar() const { return m_bar; }
    QToolButton* collapseButton() const { return m_button; }

signals:
    void collapsedChanged(bool collapsed);
    void captionDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButton();

    QString m_caption;
    bool m_collapsed = false;
    QWidget* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_button = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace shelfwise
