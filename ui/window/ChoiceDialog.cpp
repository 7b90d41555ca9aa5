/*
 * Builds and runs the modal dialogs that stop the user for an answer. showChoiceDialog assembles a
 * QDialog by hand on the stack, runs it with exec and hands back the index its click handlers
 * recorded; showInfoDialog is that dialog with one button. The Yes or Cancel question goes another
 * way: makeQuestionBox configures a QMessageBox and askYesOrCancel runs and deletes it. Both ways
 * pass through applyDialogLook, and nothing is kept between calls.
 */
#include "ui/window/ChoiceDialog.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/WidgetFactories.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int questionIconSize = 40;
constexpr int minimumButtonWidth = 104;

// The width the button needs for its text in the bold font the dialog sheet gives the default
// button. A button measures itself in its own font, so one that turns default has its text cut.
int widthForBoldText(QPushButton *button)
{
    // Polishing applies the style sheet's font to the button; measured before that, the text would
    // be sized in the wrong font.
    button->ensurePolished();
    QFont bold = button->font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    QStyleOptionButton option;
    option.initFrom(button);
    // The style is asked about a default button, whichever one this is, so the width also holds
    // any extra room the style gives that state.
    option.features = QStyleOptionButton::DefaultButton;
    option.text = button->text();
    option.fontMetrics = metrics;
    const QSize text(metrics.horizontalAdvance(button->text()), metrics.height());
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button).width();
}

} // namespace

void applyDialogLook(QWidget *dialog)
{
    // A dialog is a window of its own: it inherits neither the main window's palette nor its
    // sheet.
    applyWindowTheme(dialog, dialogStyleSheet());
}

// The box is returned unshown, so a caller can inspect it or run it; parent owns it unless the
// caller deletes it first.
QMessageBox *makeQuestionBox(QWidget *parent, const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, text,
                                QMessageBox::Yes | QMessageBox::Cancel, parent);
    // Enter presses Cancel, so a hasty key press agrees to nothing.
    box->setDefaultButton(QMessageBox::Cancel);
    // The theme's own picture in place of the toolkit's light "?".
    box->setIconPixmap(iconPixmap(u"trash"_s, dangerColor, questionIconSize, box->devicePixelRatioF()));
    applyDialogLook(box);
    return box;
}

bool askYesOrCancel(QWidget *parent, const QString &title, const QString &text)
{
    // The box would otherwise live as long as its parent; deleting it here also takes it off the
    // parent's list of children.
    const std::unique_ptr<QMessageBox> box(makeQuestionBox(parent, title, text));
    // Escape and the close box make exec return Cancel, so they count as a refusal.
    return box->exec() == QMessageBox::Yes;
}

int showChoiceDialog(QWidget *parent, const QString &title, const QString &body,
                     const QStringList &buttonTexts, const QStringList &objectNames,
                     int defaultIndex)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    dialog.setObjectName(u"halvoranChoiceDialog"_s);
    applyDialogLook(&dialog);

    auto *outer = new QHBoxLayout(&dialog);
    outer->setContentsMargins(24, 22, 24, 20);
    outer->setSpacing(18);
    auto *icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    outer->addWidget(icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    outer->addLayout(column, 1);

    auto *titleLabel = new QLabel(title, &dialog);
    setTextLook(titleLabel, TextLook::CardTitle);
    column->addWidget(titleLabel);
    auto *bodyLabel = new QLabel(body, &dialog);
    bodyLabel->setWordWrap(true);
    // A wrapping label is content with a narrow column; the minimum keeps a short dialog from
    // shrinking around it.
    bodyLabel->setMinimumWidth(360);
    bodyLabel->setObjectName(u"halvoranChoiceBody"_s);
    column->addWidget(bodyLabel);
    column->addSpacing(10);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    // Stays -1 unless a click handler runs, which is how a dismissed dialog is told from button 0.
    int result = -1;
    for (int i = 0; i < buttonTexts.size(); ++i) {
        const QString name =
            i < objectNames.size() ? objectNames.at(i) : u"halvoranSecondary"_s;
        // The name only picks between two looks: anything other than halvoranDanger is built as
        // halvoranSecondary.
        const bool danger = name == "halvoranDanger"_L1;
        QPushButton *button = makeButton(buttonTexts.at(i),
                                         danger ? "halvoranDanger" : "halvoranSecondary",
                                         &dialog, QString(), 34);
        // In a QDialog, push buttons are auto-default and take over Enter when focused; turned
        // off, only the button at defaultIndex is the default.
        button->setAutoDefault(false);
        // A text needing 90 pixels still gets 104, one needing 130 gets 130.
        button->setMinimumWidth(std::max(minimumButtonWidth, widthForBoldText(button)));
        // i is copied because each button needs its own index; dialog and result can be references
        // since exec returns before they go out of scope.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, i] {
            result = i;
            dialog.accept();
        });
        if (i == defaultIndex) {
            button->setDefault(true);
            button->setFocus();
        }
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    dialog.exec();
    return result;
}

void showInfoDialog(QWidget *parent, const QString &title, const QString &body)
{
    showChoiceDialog(parent, title, body, {QCoreApplication::translate("HomeWindow", "OK")},
                     {u"halvoranSecondary"_s}, 0);
}
