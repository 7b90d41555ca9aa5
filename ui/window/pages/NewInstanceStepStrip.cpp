/*
 * Draws the row of step labels and restyles it when the step changes. The constructor makes the
 * labels once, with a chevron between neighbours; mark then only writes each label's "look"
 * property and has the style applied again. The look comes from stepLook, which gets the label's
 * index, the step shown and the source, so the order of the names here has to agree with its
 * numbering of the steps.
 */
#include "ui/window/pages/NewInstanceStepStrip.h"

#include "ui/logic/NewInstanceChoice.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

constexpr double iconRatio = 2.0;

// The theme's style sheet selects on these strings, so a change here needs the same change there.
// Done leaves the switch for the return at the end, which also gives every path a value.
QString lookName(NewInstanceChoice::StepLook look)
{
    switch (look) {
    case NewInstanceChoice::StepLook::Current:
        return u"current"_s;
    case NewInstanceChoice::StepLook::Dimmed:
        return u"dimmed"_s;
    case NewInstanceChoice::StepLook::Done:
        break;
    }
    return u"done"_s;
}

} // namespace

NewInstanceStepStrip::NewInstanceStepStrip(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QStringList names{windowText("Source"), windowText("Version"), windowText("Name & icon")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0) {
            auto *chevron = new QLabel(this);
            chevron->setPixmap(iconPixmap(u"chevron-right"_s, dimTextColor, 14, iconRatio));
            row->addWidget(chevron);
        }
        // The index counts from 0 and the label from 1, so the first one reads "1  Source".
        auto *label = new QLabel(u"%1  %2"_s.arg(i + 1).arg(names.at(i)), this);
        label->setObjectName(u"halvoranStep"_s);
        label->setTextFormat(Qt::PlainText);
        // The current step's pill needs twice its corner radius in height, or it draws square.
        label->setMinimumHeight(26);
        m_labels.append(label);
        row->addWidget(label);
    }
    row->addStretch();
}

void NewInstanceStepStrip::mark(int step, const QString &source)
{
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        QLabel *label = m_labels.at(i);
        label->setProperty("look", lookName(NewInstanceChoice::stepLook(int(i), step, source)));
        // A property the sheet selects on takes effect once the label is polished again, and
        // its padding once the label measures itself again.
        label->style()->unpolish(label);
        label->style()->polish(label);
        QEvent measureAgain(QEvent::StyleChange);
        QCoreApplication::sendEvent(label, &measureAgain);
    }
}
