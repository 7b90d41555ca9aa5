#include "ui/logic/LoneWords.h"

#include <QFontMetrics>
#include <QList>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace {

// Where the lines of a text start, paragraph by paragraph, at one width.
struct Wrapping {
    QList<qsizetype> lineStarts; // into the paragraph; 0 starts each paragraph
    bool loneWord = false;

    bool operator==(const Wrapping &other) const { return lineStarts == other.lineStarts; }
};

int wordCount(QStringView line)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : line) {
        if (!c.isSpace() && !inWord)
            ++words;
        inWord = !c.isSpace();
    }
    return words;
}

Wrapping wrap(const QStringList &paragraphs, const QFont &font, int width)
{
    Wrapping wrapping;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString &paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        QTextLine last;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            wrapping.lineStarts.append(line.textStart());
            ++lines;
            last = line;
        }
        layout.endLayout();
        if (lines > 1
            && wordCount(QStringView(paragraph).sliced(last.textStart(), last.textLength())) == 1)
            wrapping.loneWord = true;
    }
    return wrapping;
}

} // namespace

bool endsInLoneWord(const QString &text, const QFont &font, int width)
{
    return width > 0 && wrap(text.split(u'\n'), font, width).loneWord;
}

int widthWithoutLoneWord(const QString &text, const QFont &font, int width)
{
    if (width <= 0)
        return width;
    const QStringList paragraphs = text.split(u'\n');
    const Wrapping whole = wrap(paragraphs, font, width);
    if (!whole.loneWord)
        return width;
    // Fewer pixels never take fewer lines, so the narrowest width with as many lines is found by
    // halving.
    const qsizetype lines = whole.lineStarts.size();
    int tooNarrow = 0;
    int narrowest = width;
    while (narrowest - tooNarrow > 1) {
        const int middle = tooNarrow + (narrowest - tooNarrow) / 2;
        if (wrap(paragraphs, font, middle).lineStarts.size() == lines)
            narrowest = middle;
        else
            tooNarrow = middle;
    }
    // Text drawn at another pixel ratio, or hinted otherwise, runs a little wider or narrower
    // than measured here: the width chosen breaks the lines alike a few pixels either side.
    const int slack = std::max(2, QFontMetrics(font).averageCharWidth() / 2);
    for (int chosen = narrowest + slack; chosen + slack <= width; ++chosen) {
        const Wrapping there = wrap(paragraphs, font, chosen);
        if (there.loneWord || there.lineStarts.size() != lines)
            continue;
        if (wrap(paragraphs, font, chosen - slack) == there
            && wrap(paragraphs, font, chosen + slack) == there)
            return chosen;
    }
    return width;
}
