#pragma once

#include <QLabel>

// A one-line label that a crowded layout may narrow down to minimumTextWidth: its text is then
// drawn cut at the right with an ellipsis, while text() keeps the whole of it and the tool tip
// shows it as plain text (a tool tip of the label's own wins). GUI thread only.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(QWidget *parent = nullptr);
    ElidingLabel(const QString &text, QWidget *parent);
    ~ElidingLabel() override;

    QSize minimumSizeHint() const override;
    // The text does not fit the label's width and is drawn cut.
    bool isElided() const;

    int minimumTextWidth = 0;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The whole texts of the eliding labels inside widget that are drawn cut, one a line: the tool
// tip of a row or card whose labels let the mouse through to it.
QString elidedTextsIn(const QWidget &widget);

// Shows text, as plain text, as the tool tip of over at globalPos, or hides the tool tip when
// text is empty. The tip takes the window's tool-tip style, not the style sheet of over (a
// name's large bold font).
void showToolTipOver(QWidget &over, const QPoint &globalPos, const QString &text);
