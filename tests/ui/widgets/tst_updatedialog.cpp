/*
 * Drives an update overlay with simulated keys, clicks and parent resizes, and checks the sweeping
 * bar of its progress state. DialogRig builds the scene: a parent, a button under the overlay, and
 * the dialog on top. Its callbacks append a string to a shared list, so one comparison shows which
 * callback ran and whether the dialog was still visible then. Tests with a data function run once
 * per row, on a fresh rig each time. The bar is checked first through its static geometry and
 * paint functions, then as a widget whose animation follows show and hide.
 */
#include "ui/widgets/SlideBar.h"
#include "ui/widgets/UpdateDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;


namespace {

// The central widget with a button under the overlay and the dialog shown over all of it.
struct DialogRig {
    // Must stay the first member: the button and the dialog are built with it as parent, and it
    // deletes both when the rig goes.
    QWidget central;
    QPushButton *underneath = new QPushButton(u"Under"_s, &central);
    UpdateDialog *dialog = new UpdateDialog(&central);
    // One entry per callback. The digit is isVisible() at the moment of the call, so "later
    // visible 0" means the dialog had hidden itself before it called.
    QStringList calls;

    // With callbacks false, onUpdate and onLater stay unassigned, for the rows that check a choice
    // with nobody listening.
    DialogRig(bool callbacks = true)
    {
        central.resize(800, 600);
        underneath->setGeometry(10, 10, 100, 30);
        if (callbacks) {
            dialog->onUpdate = [this] { calls.append(u"update visible %1"_s.arg(dialog->isVisible())); };
            dialog->onLater = [this] { calls.append(u"later visible %1"_s.arg(dialog->isVisible())); };
        }
        // A child widget counts as visible only while its parent is shown, so the visibility in
        // the recorded calls depends on this as well as on the dialog's own show().
        central.show();
        dialog->raise();
        dialog->show();
        dialog->setFocus();
    }

    // Swaps the buttons for the progress area by hand, without running an update. Nothing else
    // tells the dialog that its state changed, so the progress rows of the key test pass only if
    // it judges by these widgets.
    void startProgress()
    {
        dialog->progressLabel->setText(u"Downloading update…"_s);
        dialog->buttonRow->hide();
        dialog->progressArea->show();
    }
};

} // namespace

// The update overlay's states, keys, clicks and size, and the sweeping bar of its progress state.
class UpdateDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenInTheOfferState();
    void keysInOfferAndProgress_data();
    void keysInOfferAndProgress();
    void buttonsReportTheChoice_data();
    void buttonsReportTheChoice();
    void followsTheParentOnlyWhileVisible();
    void clickOutsideTheCardDoesNothing();
    void errorStateBringsTheButtonsBack();
    void slideBarSegmentSweepsAcross_data();
    void slideBarSegmentSweepsAcross();
    void slideBarAnimatesOnlyWhileShown();
};

// The parent is never shown here, so isVisible() would be false for everything. isHidden() reads
// each widget's own flag and still tells the two states apart.
void UpdateDialogTest::startsHiddenInTheOfferState()
{
    QWidget central;
    UpdateDialog dialog(&central);
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.objectName(), u"halvoranUpdateOverlay"_s);
    QCOMPARE(dialog.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(dialog.card->width(), 420);
    QCOMPARE(dialog.titleLabel->text(), u"Update ready"_s);
    QVERIFY(dialog.detailLabel->text().startsWith(u"A new version of Halvoran is ready."_s));
    QVERIFY(dialog.progressArea->isHidden());
    QVERIFY(!dialog.buttonRow->isHidden());
    QCOMPARE(dialog.laterButton->text(), u"Later"_s);
    QCOMPARE(dialog.updateButton->text(), u"Update"_s);
    QVERIFY(dialog.updateButton->isDefault());
    bool hasBar = false; // the bar has no meta-object of its own, so findChild cannot tell it
    for (QObject *child : dialog.progressArea->children())
        hasBar |= dynamic_cast<SlideBar *>(child) != nullptr;
    QVERIFY(hasBar);
}

// Escape hides first and then reports, hence the 0; Return and Enter report and leave the dialog
// open, hence the 1. Without callbacks Escape still hides. In the progress state these keys
// neither report nor hide.
void UpdateDialogTest::keysInOfferAndProgress_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addColumn<bool>("callbacks");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("staysVisible");
    QTest::newRow("offer, Escape") << false << true << int(Qt::Key_Escape) << QStringList{u"later visible 0"_s} << false;
    QTest::newRow("offer, Return") << false << true << int(Qt::Key_Return) << QStringList{u"update visible 1"_s} << true;
    QTest::newRow("offer, Enter") << false << true << int(Qt::Key_Enter) << QStringList{u"update visible 1"_s} << true;
    QTest::newRow("offer, other key") << false << true << int(Qt::Key_A) << QStringList() << true;
    QTest::newRow("offer, Escape, unset") << false << false << int(Qt::Key_Escape) << QStringList() << false;
    QTest::newRow("offer, Return, unset") << false << false << int(Qt::Key_Return) << QStringList() << true;
    QTest::newRow("progress, Escape") << true << true << int(Qt::Key_Escape) << QStringList() << true;
    QTest::newRow("progress, Return") << true << true << int(Qt::Key_Return) << QStringList() << true;
    QTest::newRow("progress, Enter") << true << true << int(Qt::Key_Enter) << QStringList() << true;
}

void UpdateDialogTest::keysInOfferAndProgress()
{
    QFETCH(bool, progress);
    QFETCH(bool, callbacks);
    QFETCH(int, key);
    QFETCH(QStringList, calls);
    QFETCH(bool, staysVisible);

    DialogRig overlay(callbacks);
    if (progress)
        overlay.startProgress();
    // The key event goes straight to the dialog, so the result does not hang on which window the
    // desktop has made active.
    QTest::keyClick(overlay.dialog, Qt::Key(key));
    QCOMPARE(overlay.calls, calls);
    QCOMPARE(overlay.dialog->isVisible(), staysVisible);
}

// The same outcomes as for the keys: Later matches Escape, and Update matches Return.
void UpdateDialogTest::buttonsReportTheChoice_data()
{
    QTest::addColumn<bool>("later");
    QTest::addColumn<bool>("callbacks");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("staysVisible");
    QTest::newRow("Later") << true << true << QStringList{u"later visible 0"_s} << false;
    QTest::newRow("Later, unset: only hides") << true << false << QStringList() << false;
    QTest::newRow("Update stays open") << false << true << QStringList{u"update visible 1"_s} << true;
    QTest::newRow("Update, unset") << false << false << QStringList() << true;
}

void UpdateDialogTest::buttonsReportTheChoice()
{
    QFETCH(bool, later);
    QFETCH(bool, callbacks);
    QFETCH(QStringList, calls);
    QFETCH(bool, staysVisible);

    DialogRig overlay(callbacks);
    QTest::mouseClick(later ? overlay.dialog->laterButton : overlay.dialog->updateButton, Qt::LeftButton);
    QCOMPARE(overlay.calls, calls);
    QCOMPARE(overlay.dialog->isVisible(), staysVisible);
}

void UpdateDialogTest::followsTheParentOnlyWhileVisible()
{
    DialogRig overlay;
    // A shown widget gets its resize event inside resize(), so the overlay's geometry can be
    // checked at once, without an event loop.
    overlay.central.resize(1000, 700);
    QCOMPARE(overlay.dialog->geometry(), QRect(0, 0, 1000, 700));
    // At 640 px the 420 px card runs from x 110 to 529. Its integer centre, 319, is also that of
    // the whole area.
    overlay.central.resize(640, 480);
    QCOMPARE(overlay.dialog->geometry(), QRect(0, 0, 640, 480));
    // The card stays centred in the covered area.
    QCOMPARE(overlay.dialog->card->geometry().center().x(), QRect(0, 0, 640, 480).center().x());

    // While hidden, the overlay keeps its last size even though the parent grows. It catches up in
    // show().
    overlay.dialog->hide();
    overlay.central.resize(900, 800);
    QCOMPARE(overlay.dialog->geometry(), QRect(0, 0, 640, 480));
    // Shown again, it covers the parent as it is now, not as it was.
    overlay.dialog->show();
    QCOMPARE(overlay.dialog->geometry(), QRect(0, 0, 900, 800));
}

void UpdateDialogTest::clickOutsideTheCardDoesNothing()
{
    DialogRig overlay;
    int underneathClicks = 0;
    connect(overlay.underneath, &QPushButton::clicked, this, [&underneathClicks] { ++underneathClicks; });
    // The centre is (59, 24) in the parent's coordinates. The overlay starts at the parent's
    // origin, so the same point serves for clicks on the overlay.
    const QPoint overTheButton = overlay.underneath->geometry().center();
    // If the card covered this point, the click would land inside it and the test would show
    // nothing.
    QVERIFY(!overlay.dialog->card->geometry().contains(overTheButton));
    QCOMPARE(overlay.central.childAt(overTheButton), overlay.dialog); // the overlay is what the pointer finds
    // QTest delivers a click to the widget it is given, whatever lies on top. The childAt check
    // therefore covers the stacking, and these two clicks cover that the dialog neither reacts nor
    // passes them to the button.
    QTest::mouseClick(overlay.dialog, Qt::LeftButton, {}, overTheButton);
    QTest::mouseClick(overlay.dialog, Qt::LeftButton, {}, QPoint(790, 590));
    QCOMPARE(underneathClicks, 0);
    QCOMPARE(overlay.calls, QStringList());
    QVERIFY(overlay.dialog->isVisible());
}

void UpdateDialogTest::errorStateBringsTheButtonsBack()
{
    DialogRig overlay;
    overlay.startProgress();
    // The tags are there on purpose: in a label that guesses its format they would turn into bold
    // text. The message has to appear exactly as it came.
    const QString error = u"<b>Disk full</b> while writing the installer"_s;
    overlay.dialog->showError(error);
    QCOMPARE(overlay.dialog->titleLabel->text(), u"Couldn't update"_s);
    QCOMPARE(overlay.dialog->detailLabel->text(), error);
    QCOMPARE(overlay.dialog->detailLabel->textFormat(), Qt::PlainText);
    QCOMPARE(overlay.dialog->updateButton->text(), u"Try again"_s);
    QVERIFY(overlay.dialog->buttonRow->isVisible());
    QVERIFY(overlay.dialog->progressArea->isHidden());
    // Dismissable again.
    QTest::keyClick(overlay.dialog, Qt::Key_Return);
    // Return does nothing in the progress state, so this entry shows that the error state has
    // given the keys back their meaning.
    QCOMPARE(overlay.calls, QStringList{u"update visible 1"_s});
}

void UpdateDialogTest::slideBarSegmentSweepsAcross_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<QRectF>("segment");
    // A 300 px bar: the segment is 102 px wide and travels 402 px.
    QTest::newRow("t = 0: wholly left") << 0.0 << QRectF(-102, 0, 102, 8);
    // x is -102 + 402 * 0.5 = 99, so the segment covers 99 to 201 and its middle is at 150, half
    // of the bar.
    QTest::newRow("t = 0.5: centred") << 0.5 << QRectF(99, 0, 102, 8);
    QTest::newRow("t = 1: wholly right") << 1.0 << QRectF(300, 0, 102, 8);
}

void UpdateDialogTest::slideBarSegmentSweepsAcross()
{
    QFETCH(double, t);
    QFETCH(QRectF, segment);

    const QSizeF size(300, 8);
    const QRectF got = SlideBar::segmentRect(size, t);
    // The position and width are products of fractions, so they are compared with a tolerance
    // instead of exactly.
    QVERIFY2(qAbs(got.x() - segment.x()) < 1e-9 && qAbs(got.width() - segment.width()) < 1e-9,
             qPrintable(u"%1 %2"_s.arg(got.x()).arg(got.width())));
    QCOMPARE(got.height(), segment.height());

    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter, so painting is finished before the pixels are read.
        QPainter painter(&image);
        SlideBar::paintBar(painter, size, t);
    }
    // Where the segment lies the bar is accent blue; elsewhere only the faint track shows.
    for (int x : {5, 60, 150, 240, 295}) {
        const QColor pixel = image.pixelColor(x, 4);
        // Tested at the pixel's centre. At t = 0.5 only x = 150 falls in the segment; at t = 0 and
        // t = 1 it lies wholly outside, so all five samples must show the track.
        const bool onSegment = got.contains(QPointF(x + 0.5, 4));
        QVERIFY2(onSegment ? pixel.alpha() == 255 && pixel.blue() > 200 : pixel.alpha() <= 17,
                 qPrintable(u"x %1: %2 alpha %3"_s.arg(x).arg(pixel.name()).arg(pixel.alpha())));
    }
}

void UpdateDialogTest::slideBarAnimatesOnlyWhileShown()
{
    QWidget host;
    auto *bar = new SlideBar(&host);
    bar->resize(300, 8);
    QCOMPARE(bar->height(), 8);
    QCOMPARE(bar->sweepAnimation().duration(), SlideBar::sweepMs);
    QCOMPARE(bar->sweepAnimation().loopCount(), -1);
    QCOMPARE(bar->sweepAnimation().state(), QAbstractAnimation::Stopped);

    host.show();
    QCOMPARE(bar->sweepAnimation().state(), QAbstractAnimation::Running);
    // The expected values fit a linear sweep of 1300 ms: 650 / 1300 is 0.5, and 130 ms into the
    // next loop gives 0.1.
    bar->sweepAnimation().setCurrentTime(650);
    QVERIFY(qAbs(bar->sweep() - 0.5) < 0.01);
    // One sweep repeats: past its end the value starts again.
    bar->sweepAnimation().setCurrentTime(SlideBar::sweepMs + 130);
    QVERIFY(qAbs(bar->sweep() - 0.1) < 0.01);

    bar->hide();
    QCOMPARE(bar->sweepAnimation().state(), QAbstractAnimation::Stopped);
    bar->show();
    QCOMPARE(bar->sweepAnimation().state(), QAbstractAnimation::Running);
    // The time had been set to more than one full sweep, so a value under 100 means that showing
    // the bar restarted the animation instead of resuming it.
    QVERIFY(bar->sweepAnimation().currentTime() < 100); // from the beginning again
}

// Supplies a main() with the QApplication that widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(UpdateDialogTest)
#include "tst_updatedialog.moc"
