#pragma once

#include <QLabel>

namespace Pages {

// A one-line label that a crowded layout may narrow down to minimumTextWidth: its text is then
// drawn cut at the right with an ellipsis, while text() keeps the whole of it. GUI thread only.
class ElidingLabel : public QLabel
{
public:
    explicit ElidingLabel(QWidget *parent = nullptr);
    ~ElidingLabel() override;

    QSize minimumSizeHint() const override;

    int minimumTextWidth = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pages
