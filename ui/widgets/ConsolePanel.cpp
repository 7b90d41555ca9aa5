#include "ui/widgets/ConsolePanel.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/widgets/WidgetFactories.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Calls the callback only when the owner has set it; read at click time, so owners may set or
// change it after construction.
void callIfSet(const std::function<void()> &callback)
{
    if (callback)
        callback();
}

// A shared document may come without the plain-text layout the view needs: its owner can leave it
// unset until a view exists, so that lines written meanwhile are not laid out for nobody.
void givePlainTextLayout(QTextDocument *document)
{
    if (!document->findChild<QPlainTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly))
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
}

} // namespace

ConsolePanel::ConsolePanel(QWidget *parent, int mode, QTextDocument *sharedDocument)
    : QFrame(parent)
    , mode(mode)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    if (mode == DrawerMode)
        layout->setContentsMargins(28, 12, 28, 14);
    else
        layout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(makeIconBadge(u"terminal"_s, accentLightColor, withAlpha(accentColor, 40), this, 32, 16));
    header->addWidget(makePlainLabel(QObject::tr("Console"), u"font-size: 15px; font-weight: 800; color: #ffffff;"_s, this));
    stateChip = makePlainLabel(QString(), QString(), this);
    header->addWidget(stateChip, 0, Qt::AlignVCenter); // a pill, not the header's height
    header->addStretch();

    sessionPicker = new QComboBox(this);
    sessionPicker->setFixedHeight(30);
    sessionPicker->setMinimumWidth(190);
    sessionPicker->hide();
    connect(sessionPicker, &QComboBox::activated, this, [this](int index) {
        if (onSessionPicked)
            onSessionPicked(index);
    });
    header->addWidget(sessionPicker);

    const auto addButton = [this, header](const QString &text, const QString &icon,
                                          std::function<void()> ConsolePanel::*callback) {
        QPushButton *button = makeButton(text, "halvoranSecondary", this, icon, 30);
        connect(button, &QPushButton::clicked, this, [this, callback] { callIfSet(this->*callback); });
        header->addWidget(button);
    };
    addButton(QObject::tr("Copy"), u"copy"_s, &ConsolePanel::onCopy);
    addButton(QObject::tr("Open logs folder"), u"folder"_s, &ConsolePanel::onOpenLogs);
    addButton(QObject::tr("Clear"), u"trash"_s, &ConsolePanel::onClear);
    if (mode == DrawerMode) {
        addButton(QObject::tr("Expand"), u"arrow-up-right"_s, &ConsolePanel::onExpand);
        auto *close = new QToolButton(this);
        close->setObjectName(u"halvoranIconBtn"_s);
        close->setFixedSize(30, 30);
        close->setCursor(Qt::PointingHandCursor);
        close->setToolTip(QObject::tr("Hide console"));
        close->setIcon(makeIcon(u"x"_s, mutedTextColor, 16));
        connect(close, &QToolButton::clicked, this, [this] { callIfSet(onHide); });
        header->addWidget(close);
    }
    layout->addLayout(header);

    view = new ConsoleView(this);
    if (sharedDocument) {
        givePlainTextLayout(sharedDocument);
        view->setDocument(sharedDocument);
    }
    layout->addWidget(view, 1);

    setState(QString(), mutedTextColor);
}

ConsolePanel::~ConsolePanel() = default;

void ConsolePanel::setState(const QString &text, const QColor &colour)
{
    stateChip->setVisible(!text.isEmpty());
    stateChip->setText(text);
    // A radius of more than half the height makes the style draw square corners, and the height
    // follows the font: the chip takes the height of its text and half of it as the radius.
    QFont chipFont = stateChip->font();
    chipFont.setPixelSize(11);
    chipFont.setWeight(QFont::Bold);
    const int height = QFontMetrics(chipFont).height() + 2 * 2 + 2 * 1; // padding and border
    stateChip->setFixedHeight(height);
    stateChip->setStyleSheet(u"color: rgb(%1,%2,%3); background: rgba(%1,%2,%3,26); border: 1px solid rgba(%1,%2,%3,70);"
                             "border-radius: %4px; padding: 2px 10px; font-size: 11px; font-weight: 700;"_s
                                 .arg(colour.red())
                                 .arg(colour.green())
                                 .arg(colour.blue())
                                 .arg(height / 2));
}
