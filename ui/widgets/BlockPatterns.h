#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

// One pixel-art block of the instance icons: 8 rows of 8 cells, top row first, each cell a
// character that the palette maps to an opaque colour.
struct BlockPattern {
    QStringList rows;
    QHash<QChar, QColor> palette;
};

// The pattern of a block key ("grass", "dirt", ... "ice"; exact, case-sensitive), or null.
const BlockPattern *findBlockPattern(const QString &key);
