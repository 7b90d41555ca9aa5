#pragma once

#include <QSizeF>
#include <QWidget>

#include <vector>

// The main window's backdrop behind every page: the glow of the home sheet's #halvoranHome rule,
// a radial gradient from the top-right corner reaching 1.15 times the width and the height.
// Painted through the style sheet, that gradient runs Qt's general gradient code over the whole
// repainted area, on top of the window's own fill beneath it. This widget is opaque, so nothing
// is filled beneath it, and it works out only the pixels a repaint asks for, from tables kept
// per size. GUI thread only.
class HomeBackdrop : public QWidget
{
public:
    explicit HomeBackdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The backdrop's pixels for a widget of this many device pixels (fractional at fractional
    // ratios), written into image (Format_RGB32) with its top-left pixel at origin.
    void renderPixels(QImage &image, QPoint origin, QSizeF devicePixels);

    // Each pixel's squared distance from the glow's centre, in radii, split into the share of its
    // column and the share of its row.
    QSizeF m_tablesFor;
    std::vector<float> m_columnTerms;
    std::vector<float> m_rowTerms;
    std::vector<uint> m_band; // the pixels of one band of a repaint, reused
};
