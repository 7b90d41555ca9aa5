/*
 * Holds one set of launch-setting controls and spreads them over three pages of a dialog. The
 * constructor makes the controls as children of the dialog and fills them from a form; the page
 * builders then place them in cards. setForm() and form() move all the values in and out at once,
 * whichever page is shown. Three switches decide which boxes can be edited, and applyEnableRule()
 * is the one place that applies this.
 */
#include "ui/window/pages/LaunchSettingsTabs.h"

#include "ui/logic/WindowText.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/window/pages/OptionsBuilders.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QSpinBox *makeMemoryBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // The spin box clamps what it is given: a stored 128 shows as 256, and form() then returns
    // 256. Steps of 512 run 256, 768, 1280 and so on up to 65280, and the next one stops at 65536.
    box->setRange(256, 65536);
    box->setSingleStep(512);
    box->setSuffix(u" MB"_s);
    box->setFixedWidth(120);
    return box;
}

// The minimum is a parameter because width and height differ in it, 320 and 240. Values outside
// the range are clamped, so a width of 200 becomes 320.
QSpinBox *makeSizeBox(int minimum, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, 16384);
    box->setFixedWidth(90);
    return box;
}

// A row of two captioned boxes.
QWidget *makePairRow(const QString &first, QSpinBox *firstBox, const QString &second,
                     QSpinBox *secondBox, int spacing, QMargins margins, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(margins);
    layout->addWidget(makeOptHint(first, row, false));
    // The box arrives as a child of the dialog; adding it to the layout makes the row its parent.
    layout->addWidget(firstBox);
    layout->addSpacing(spacing);
    layout->addWidget(makeOptHint(second, row, false));
    layout->addWidget(secondBox);
    layout->addStretch();
    return row;
}

// A page with one card; returns the card's layout.
QVBoxLayout *addCard(QWidget *page)
{
    QFrame *card = makeOptCard(page);
    page->layout()->addWidget(card);
    return makeOptCardLayout(card);
}

// Called after the page's last card, so the stretch lies below it and holds the card at the top.
// Like addCard(), it needs a page that already has a layout, here a QVBoxLayout.
void endPage(QWidget *page)
{
    static_cast<QVBoxLayout *>(page->layout())->addStretch();
}

} // namespace

LaunchSettingsTabs::LaunchSettingsTabs(const LaunchSettingsForm &form, QWidget *dialog)
    : m_customMemory(new QCheckBox(windowText("Use custom memory for this instance"), dialog))
    , m_minMemory(makeMemoryBox(dialog))
    , m_maxMemory(makeMemoryBox(dialog))
    , m_javaArguments(new QLineEdit(dialog))
    , m_joinServer(new ToggleSwitch(dialog))
    , m_serverAddress(new QLineEdit(dialog))
    , m_customWindow(new ToggleSwitch(dialog))
    , m_width(makeSizeBox(320, dialog))
    , m_height(makeSizeBox(240, dialog))
    , m_fullscreen(new ToggleSwitch(dialog))
{
    // Named for the window's tests and tours, which set them as a player would.
    m_customMemory->setObjectName(u"optCustomMemory"_s);
    m_minMemory->setObjectName(u"optMinMemory"_s);
    m_maxMemory->setObjectName(u"optMaxMemory"_s);
    m_javaArguments->setObjectName(u"optJavaArguments"_s);
    m_joinServer->setObjectName(u"optJoinServer"_s);
    m_serverAddress->setObjectName(u"optServerAddress"_s);
    m_customWindow->setObjectName(u"optCustomWindow"_s);
    m_width->setObjectName(u"optWidth"_s);
    m_height->setObjectName(u"optHeight"_s);
    m_fullscreen->setObjectName(u"optFullscreen"_s);
    m_javaArguments->setMinimumWidth(300);
    m_javaArguments->setPlaceholderText(windowText("e.g. -XX:+UseZGC"));
    m_serverAddress->setFixedWidth(300);
    m_serverAddress->setPlaceholderText(windowText("play.example.net or host:port"));
    // Filled before the signals are connected, so the enable rule runs once, at the end of
    // setForm(), and not for each switch that changes.
    setForm(form);
    // The dialog is the context object, so these connections end with it. The lambdas use this
    // object, which therefore has to exist for as long as the switches can be toggled.
    QObject::connect(m_customMemory, &QCheckBox::toggled, dialog, [this] { applyEnableRule(); });
    QObject::connect(m_customWindow, &QAbstractButton::toggled, dialog,
                     [this] { applyEnableRule(); });
    QObject::connect(m_joinServer, &QAbstractButton::toggled, dialog,
                     [this] { applyEnableRule(); });
}

// Moves the memory boxes and the Java arguments field from the dialog into the new page. A widget
// has one parent, so each page builder is meant to be called once: a second call would take the
// controls out of the first page.
QWidget *LaunchSettingsTabs::buildStartupPage(QWidget *parent)
{
    QWidget *page = makeOptPage(windowText("Startup"),
                                windowText("How much memory the game gets and any extra Java "
                                           "arguments."),
                                parent);
    QVBoxLayout *card = addCard(page);
    // addCard() returns only the layout; the card itself, needed as parent for the rows, is the
    // widget that layout is installed on.
    QWidget *cardWidget = card->parentWidget();
    card->addWidget(m_customMemory);
    card->addWidget(makePairRow(windowText("Minimum"), m_minMemory, windowText("Maximum"),
                                m_maxMemory, 12, QMargins(0, 4, 0, 4), cardWidget));
    card->addWidget(makeOptDivider(cardWidget));
    card->addWidget(makeOptRow(windowText("Java arguments"),
                               windowText("Added to the start of the Java command line."),
                               m_javaArguments, cardWidget));
    endPage(page);
    return page;
}

// The address field is enabled only while the switch above it is on; the rule is already in force
// when the page is built, because the constructor has applied it.
QWidget *LaunchSettingsTabs::buildNetworkPage(QWidget *parent)
{
    QWidget *page = makeOptPage(windowText("Network"), QString(), parent);
    QVBoxLayout *card = addCard(page);
    QWidget *cardWidget = card->parentWidget();
    card->addWidget(makeOptRow(windowText("Join a server on launch"),
                               windowText("The game connects to this server as soon as it "
                                          "starts, skipping the title screen."),
                               m_joinServer, cardWidget));
    card->addWidget(makeOptDivider(cardWidget));
    card->addWidget(makeOptRow(windowText("Server address"),
                               windowText("Minecraft 1.20 and newer use Quick Play; older "
                                          "versions use the server and port options."),
                               m_serverAddress, cardWidget));
    endPage(page);
    return page;
}

QWidget *LaunchSettingsTabs::buildPropertiesPage(QWidget *parent)
{
    QWidget *page =
        makeOptPage(windowText("Properties"), windowText("How the game window opens."), parent);
    QVBoxLayout *card = addCard(page);
    QWidget *cardWidget = card->parentWidget();
    card->addWidget(makeOptRow(windowText("Custom window size"),
                               windowText("Open Minecraft at a fixed size instead of its "
                                          "default."),
                               m_customWindow, cardWidget));
    // These two boxes follow the custom size switch. Fullscreen, below the divider, is independent
    // of it.
    card->addWidget(makePairRow(windowText("Width"), m_width, windowText("Height"), m_height, 10,
                                QMargins(0, 2, 0, 6), cardWidget));
    card->addWidget(makeOptDivider(cardWidget));
    card->addWidget(makeOptRow(windowText("Start fullscreen"),
                               windowText("Open Minecraft in fullscreen."), m_fullscreen,
                               cardWidget));
    endPage(page);
    return page;
}

// Reads disabled boxes as well, so switching an option off doesn't lose its values: with custom
// memory unticked and 4096 in the maximum box, the form has customMemory false and maxMemoryMb
// 4096.
LaunchSettingsForm LaunchSettingsTabs::form() const
{
    LaunchSettingsForm form;
    form.customMemory = m_customMemory->isChecked();
    form.minMemoryMb = m_minMemory->value();
    form.maxMemoryMb = m_maxMemory->value();
    form.javaArguments = m_javaArguments->text();
    form.joinServer = m_joinServer->isChecked();
    form.serverAddress = m_serverAddress->text();
    form.customWindow = m_customWindow->isChecked();
    form.windowWidth = m_width->value();
    form.windowHeight = m_height->value();
    form.fullscreen = m_fullscreen->isChecked();
    return form;
}

// Replaces the values of all ten controls, both for the first fill and for the reset from the
// Preferences tab. Numbers outside a box's range are clamped, so form() can differ from what was
// passed in.
void LaunchSettingsTabs::setForm(const LaunchSettingsForm &form)
{
    m_customMemory->setChecked(form.customMemory);
    m_minMemory->setValue(form.minMemoryMb);
    m_maxMemory->setValue(form.maxMemoryMb);
    m_javaArguments->setText(form.javaArguments);
    m_joinServer->setCheckedWithoutAnimation(form.joinServer);
    m_serverAddress->setText(form.serverAddress);
    m_customWindow->setCheckedWithoutAnimation(form.customWindow);
    m_width->setValue(form.windowWidth);
    m_height->setValue(form.windowHeight);
    m_fullscreen->setCheckedWithoutAnimation(form.fullscreen);
    // Needed although the switches are connected: toggled is emitted only when a state changes,
    // and during the constructor's call nothing is connected yet.
    applyEnableRule();
}

// Sets both directions each time, so it can be called at any moment and in any state. With only
// the custom window switch on, width and height can be edited while the memory boxes and the
// server address are greyed out. The Java arguments and fullscreen depend on no switch.
void LaunchSettingsTabs::applyEnableRule()
{
    m_minMemory->setEnabled(m_customMemory->isChecked());
    m_maxMemory->setEnabled(m_customMemory->isChecked());
    m_width->setEnabled(m_customWindow->isChecked());
    m_height->setEnabled(m_customWindow->isChecked());
    m_serverAddress->setEnabled(m_joinServer->isChecked());
}
