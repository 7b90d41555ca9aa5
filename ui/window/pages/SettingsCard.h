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

    // A row of the settings page: the title and, when not empty, the hint on the left, the
    // control (re-parented) on the right; tighter, with a brighter title and smaller hint than
    // the options dialog's rows.
    static QWidget *makeRow(const QString &title, const QString &hint, QWidget *control,
                            QWidget *parent);

private:
    QVBoxLayout *m_body;
};
