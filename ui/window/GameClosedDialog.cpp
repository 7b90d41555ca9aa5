/*
 * Builds the dialog that shows a failed game's last output, with buttons for its crash report, its
 * logs and copying the text. One function assembles the widgets and returns the dialog hidden; the
 * other shows it, or logs the lines when dialogs are switched off. The button handlers keep their
 * own copies of the paths, so the report need only live until the build returns.
 */
#include "ui/window/GameClosedDialog.h"

#include "core/EnvironmentVariables.h"
#include "platform/Platform.h"
#include "ui/widgets/Fonts.h"
#include "ui/window/ChoiceDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Looks the text up in the "HomeWindow" translation context. Under another context name the
// existing translations would no longer be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}

} // namespace

QDialog *makeGameClosedDialog(QWidget *parent, const GameClosedReport &report)
{
    auto *dialog = new QDialog(parent);
    // Closing frees the dialog, so a caller that keeps the pointer needs a guarded one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    applyDialogLook(dialog);
    dialog->setWindowTitle(tr("Minecraft closed"));
    dialog->setObjectName(u"halvoranGameLog"_s);
    dialog->resize(760, 460);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto *heading = new QLabel(
        tr("Minecraft closed unexpectedly (exit %1). Last lines from the game:").arg(report.exitCode),
        dialog);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto *text = new QPlainTextEdit(dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = monospaceFont();
    font.setPointSize(11);
    text->setFont(font);
    text->setPlainText(report.tail.isEmpty() ? tr("(the game printed nothing)")
                                             : report.tail.join(u'\n'));
    // The caret waits at the start of the last line: the view opens on the newest lines and
    // shows each from its first character. Moving it to the very end would scroll sideways to
    // the end of the last line while the view has no width yet.
    text->setTextCursor(QTextCursor(text->document()->lastBlock()));
    layout->addWidget(text, 1);

    auto *buttons = new QHBoxLayout;
    if (!report.crashReport.isEmpty()) {
        auto *open = new QPushButton(tr("Open crash report"), dialog);
        QObject::connect(open, &QPushButton::clicked, dialog, [path = report.crashReport] {
            Platform::openUrl(QUrl::fromLocalFile(path));
        });
        buttons->addWidget(open);
    }
    auto *logs = new QPushButton(tr("Open logs folder"), dialog);
    QObject::connect(logs, &QPushButton::clicked, dialog,
                     [path = report.logsDir] { Platform::openUrl(QUrl::fromLocalFile(path)); });
    buttons->addWidget(logs);
    auto *copy = new QPushButton(tr("Copy"), dialog);
    // Copies what the editor shows, including the placeholder when the tail is empty. The editor
    // is a child of the dialog, so the captured pointer is valid whenever this runs.
    QObject::connect(copy, &QPushButton::clicked, dialog,
                     [text] { QApplication::clipboard()->setText(text->toPlainText()); });
    buttons->addWidget(copy);
    buttons->addStretch();
    auto *close = new QPushButton(tr("Close"), dialog);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Modality has to be set while the dialog is hidden; on a visible one it would wait for the
    // next show.
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

void showGameClosedDialog(QWidget *parent, const GameClosedReport &report)
{
    // Only the variable's presence counts: set to "0" or to nothing, it still suppresses the
    // dialog.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::noDialogs)) {
        for (const QString &line : report.tail)
            qInfo("GAMELOG %s", line.toLocal8Bit().constData());
        return;
    }
    makeGameClosedDialog(parent, report)->show();
}
