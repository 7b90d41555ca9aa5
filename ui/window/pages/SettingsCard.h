#pragma once

#include "ui/theme/Palette.h"
#include "ui/widgets/CardFrame.h"

#include <QColor>
#include <QString>

class QVBoxLayout;
class QWidget;

// One card of the settings page: a header of an icon badge, a title and a subtitle, and a body
// below it that the owner fills. GUI thread.
class SettingsCard : public CardFrame
{
public:
    SettingsCard(const QString &iconName, const QString &title, const QString &subtitle,
                 QWidget *parent, const QColor &iconColour = accentLightColor,
                 const QColor &iconBackground = withAlpha(accentColor, 40));

    // The card's column; the header is its first row.
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
};

// A row of a settings card: the title and, when not empty, the subtitle on the left, the control
// on the right. The row becomes the control's parent.
QWidget *makeSettingsRow(QWidget *parent, const QString &title, const QString &subtitle,
                         QWidget *control);
