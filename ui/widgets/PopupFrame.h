#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QMargins;
class QVBoxLayout;


class HoverRow;

// The frameless, translucent pop-up window behind the window's pop-ups: a soft drop shadow and a
// dark rounded card inset by cardInset on every side, with a vertical layout for the content.
// Owners place the pop-up with the inset in mind. Give it a parent: it then dies with the widget
// it belongs to even when it is never closed. Tab and the Up and Down arrows walk its rows and
// buttons, with the keyboard focus ring; Escape closes it. GUI thread only.
class PopupFrame : public QFrame
{
public:
    explicit PopupFrame(QWidget *parent);
    ~PopupFrame() override;

    static constexpr int cardInset = 18;

    // The content: margins 26 on every side, spacing 2.
    QVBoxLayout *layout = nullptr;

protected:
    // Closes the pop-up, then calls the callback when it is set. The callback and its argument
    // are copied first, so the call still runs when closing deletes the pop-up; the pop-up is no
    // longer visible inside the callback, which may open the next pop-up or page at once.
    void closeThenCall(const std::function<void()> &callback);
    void closeThenCall(const std::function<void(const QString &)> &callback, const QString &argument);

    // Content builders shared by the pop-ups; each adds to `layout`. Texts show as plain text.
    // A grey capitalised section title.
    void addSectionTitle(const QString &text, const QMargins &margins);
    // A 54 px row: the picture (36 x 36), the name ("halvoranEntryName", dim while the row is
    // disabled) over the subtitle, and a check badge when checked. The row is selected when
    // checked.
    HoverRow *addEntryRow(QWidget *picture, const QString &name, const QString &subtitle,
                          bool checked);
    // The same two, made without adding them, for content the pop-up lays out itself.
    QLabel *makeSectionTitle(const QString &text, const QMargins &margins);
    HoverRow *makeEntryRow(QWidget *picture, const QString &name, const QString &subtitle,
                           bool checked);
    // A 42 px row: the icon on a faint square badge and the text.
    HoverRow *addActionRow(const QString &iconName, const QString &text);
    // Spacing, a faint line, spacing.
    void addDivider();

    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

