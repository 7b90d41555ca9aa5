#pragma once

#include <QLabel>

// A word-wrapped plain-text label whose paragraphs never end in one word alone while the line
// above could give it company: it lays its text out a little narrower then, with as many lines,
// so its size, taken from the usual wrap, still holds every line. GUI thread.
class NoLoneWordLabel : public QLabel
{
public:
    explicit NoLoneWordLabel(const QString &text, QWidget *parent = nullptr);

    // The width the text is laid out at now, at most the contents' width.
    int textWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The last width worked out, for the text, font and contents' width it was worked out for:
    // paints come far more often than any of them changes.
    mutable QString m_measuredText;
    mutable QString m_measuredFont;
    mutable int m_measuredRoom = -1;
    mutable int m_measuredWidth = -1;
};
