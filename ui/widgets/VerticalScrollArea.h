#pragma once

#include <QScrollArea>

// A scroll area that scrolls its content up and down only and is never narrower than the
// content's minimum width: the layout around it gives way elsewhere instead of cutting the
// content's right side off. The content is resized with the area. GUI thread only.
class VerticalScrollArea : public QScrollArea
{
public:
    explicit VerticalScrollArea(QWidget *parent = nullptr);
    ~VerticalScrollArea() override;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
