#pragma once

#include <QLabel>
#include <QTextLayout>

#include <optional>

namespace Pages {

// A label of one line of plain text that keeps its text laid out: a plain label shapes its text
// again on every paint, and a label standing on an animation (the hero's, on the night sky) is
// painted tens of times a second. It draws through the same steps as a plain label, so the pixels
// are the same; text it is not made for (rich, wrapped, framed, indented, with a mnemonic or a
// line break) it leaves to QLabel. GUI thread only.
class LaidOutLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintsAsPlainLine() const;

    std::optional<QTextLayout> m_layout;
    QString m_laidOutText;
    QFont m_laidOutFont;
};

} // namespace Pages
