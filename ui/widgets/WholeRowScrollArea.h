#pragma once

#include <QScrollArea>

// A vertical scroll area over a column of rows of one height and spacing, such as the instance
// rail, that shows each row whole or not at all: its viewport is as tall as the whole rows that
// fit, and it scrolls a row at a time, by the wheel, by the keyboard and to the row the keyboard
// brings the focus to, from inside the area or from outside it. The content lays the rows out
// from a margin on every side, which leaves room for a focus ring around the first and the last
// row shown. No scroll bars. GUI thread only.
class WholeRowScrollArea : public QScrollArea
{
public:
    struct Rows {
        int height = 0;
        int spacing = 0;
        int margin = 0; // the content's margin around the rows
    };

    WholeRowScrollArea(Rows rows, QWidget *parent = nullptr);
    ~WholeRowScrollArea() override;

    // How many rows the viewport shows whole.
    int rowsShown() const;
    // Scrolls the least that shows the row widget whole.
    void showRow(QWidget *row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The area follows the keyboard's focus itself: QScrollArea's own step would scroll, once the
    // focus has left the area, back to the row it left, even one the wheel moved away.
    bool focusNextPrevChild(bool next) override;

private:
    int pitch() const { return m_rows.height + m_rows.spacing; }
    // Moves a scroll position that would cut a row to the nearest one that cuts none.
    void snap(int value);

    Rows m_rows;
    int m_wheelRest = 0; // wheel turns not yet worth a row
};
