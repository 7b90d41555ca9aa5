#pragma once

#include "ui/widgets/PreparedPicture.h"

#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <vector>

namespace Pages {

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

    // Starts painting the whole backdrop for this size on a worker, for the first paint to take:
    // the owner knows the size before the layout gives it.
    void prepare(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Each pixel's squared distance from the glow's centre, in radii, split into the share of its
    // column and the share of its row, for a widget of this many device pixels (fractional at
    // fractional ratios).
    struct Tables {
        QSizeF devicePixels;
        std::vector<float> columnTerms;
        std::vector<float> rowTerms;
    };
    static Tables makeTables(QSizeF devicePixels);
    // The backdrop's pixels written into image (Format_RGB32) with its top-left pixel at origin.
    static void renderPixels(const Tables &tables, QImage &image, QPoint origin);

    struct Prepared {
        Tables tables;
        QImage pixels; // the whole backdrop
    };
    struct PreparedKey {
        QSize size;
        double deviceRatio;
        bool operator==(const PreparedKey &) const = default;
    };
    PreparedPicture<PreparedKey, Prepared> m_prepared;

    Tables m_tables;
    std::vector<uint> m_band; // the pixels of one band of a repaint, reused
};

} // namespace Pages
