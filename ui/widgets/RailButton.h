#pragma once

#include "ui/widgets/HoverPress.h"

#include <QPixmap>
#include <QPushButton>

// A square page button of the side rail: an icon that brightens on hover, turns white while its
// page is current and shrinks slightly while pressed. Disabled, it shows no hover and its icon
// dims, the current page's too. The text is never drawn; it is the tool tip. The owner makes it
// checkable. GUI thread only.
class RailButton : public QPushButton
{
public:
    RailButton(const QString &text, const QString &iconName, QWidget *parent = nullptr);
    ~RailButton() override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The icon in a state colour, drawn the first time the state shows: most buttons are never
    // hovered or checked in a session.
    const QPixmap &stateIcon(QPixmap &icon, const QColor &colour);

    QString m_iconName;
    HoverPress m_mouse;
    AnimatedValue m_check;
    QPixmap m_iconNormal;
    QPixmap m_iconHover;
    QPixmap m_iconChecked;
    QPixmap m_iconDisabled;
};
