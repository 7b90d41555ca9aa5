// The theme's controls in their states: a disabled control looks disabled, a hot secondary
// button's icon stands out on its fill, and an open combo list marks its current row faintly
// and shows no square corners around its rounded border.
#include "TestEnvironment.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/WidgetFactories.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QImage picture(QWidget *control, bool enabled)
{
    QWidget host;
    host.setObjectName(u"halvoranHome"_s);
    host.setPalette(darkPalette());
    host.setStyleSheet(homeStyleSheet());
    control->setParent(&host);
    control->setEnabled(enabled);
    control->adjustSize();
    host.resize(control->size());
    host.ensurePolished();
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x11, 0x12, 0x14));
    control->render(&image);
    control->setParent(nullptr);
    return image;
}

// The share of pixels whose colour differs visibly between the two pictures.
double changedShare(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            changed += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 30;
        }
    return double(changed) / (a.width() * a.height());
}

} // namespace

Q_DECLARE_METATYPE(std::function<QWidget *()>)

class ControlLooksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void disabledLooksDisabled_data()
    {
        QTest::addColumn<std::function<QWidget *()>>("make");
        QTest::newRow("danger button") << std::function<QWidget *()>(
            [] { return makeButton(u"Delete instance"_s, "halvoranDanger", nullptr, u"trash"_s, 32); });
        QTest::newRow("check box") << std::function<QWidget *()>([] { return new QCheckBox(u"Keep the launcher open"_s); });
        QTest::newRow("checked check box") << std::function<QWidget *()>([] {
            auto *box = new QCheckBox(u"Keep the launcher open"_s);
            box->setChecked(true);
            return box;
        });
        QTest::newRow("secondary tool button") << std::function<QWidget *()>([] {
            auto *button = new QToolButton;
            button->setObjectName(u"halvoranSecondary"_s);
            button->setText(u"Folders"_s);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            return button;
        });
    }

    // Catches a control that looks the same whether or not it can be used.
    void disabledLooksDisabled()
    {
        QFETCH(std::function<QWidget *()>, make);
        std::unique_ptr<QWidget> enabled(make());
        std::unique_ptr<QWidget> disabled(make());
        const QImage on = picture(enabled.get(), true);
        const QImage off = picture(disabled.get(), false);
        QCOMPARE(off.size(), on.size());
        QVERIFY2(changedShare(on, off) > 0.03, qPrintable(QString::number(changedShare(on, off))));
    }

    // Catches the muted grey icon left on a secondary button that took the violet hot look.
    void hotButtonIconIsWhite()
    {
        QPushButton *button = makeButton(u"Update"_s, "halvoranSecondary", nullptr, u"download"_s, 32);
        makeHot(button);
        QCOMPARE(button->property("hot").toBool(), true);
        const QImage icon = button->icon().pixmap(QSize(16, 16), 2.0).toImage();
        QColor brightest(Qt::black);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (icon.pixelColor(x, y).alpha() == 255 && icon.pixelColor(x, y).lightness() > brightest.lightness())
                    brightest = icon.pixelColor(x, y);
        QVERIFY2(brightest.lightness() > 240, qPrintable(brightest.name()));
        delete button;
    }

    void openComboListTintsItsCurrentRow_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("main window") << homeStyleSheet();
        QTest::newRow("dialog") << dialogStyleSheet();
    }

    // Catches the open list's current row painted as a solid accent block with square ends: the
    // row takes the list's faint tint, and its ends are rounded off to the list's ground.
    void openComboListTintsItsCurrentRow()
    {
        QFETCH(QString, sheet);
        QWidget host;
        host.setObjectName(u"halvoranHome"_s);
        host.setPalette(darkPalette());
        host.setStyleSheet(sheet);
        auto *combo = new QComboBox(&host);
        combo->addItems({u"Fabric"_s, u"Vanilla"_s, u"Quilt"_s, u"NeoForge"_s});
        combo->setFixedWidth(240);
        host.resize(272, 240);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QModelIndex current = combo->model()->index(2, 0);
        combo->view()->setCurrentIndex(current);
        QCoreApplication::processEvents();
        const QImage image = popup->grab().toImage();
        const QRect row = combo->view()->visualRect(current);
        const auto pixel = [&](QPoint point) {
            const QPoint at = combo->view()->viewport()->mapTo(popup, point);
            return image.pixelColor((QPointF(at) * image.devicePixelRatio()).toPoint());
        };
        const QColor ground(0x1a, 0x1b, 0x20);
        const QColor tint = mixColor(ground, accentColor, 50 / 255.0);
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                       + std::abs(a.blue() - b.blue())
                   <= 9;
        };
        const QColor middle = pixel(QPoint(row.center().x(), row.center().y()));
        QVERIFY2(near(middle, tint), qPrintable(middle.name() + u" for "_s + tint.name()));
        for (const QPoint corner : {row.topLeft(), row.bottomRight()}) {
            const QColor end = pixel(corner);
            QVERIFY2(near(end, ground), qPrintable(end.name()));
        }
        combo->hidePopup();
    }

    void openComboListShowsNoSquareCorners_data() { openComboListTintsItsCurrentRow_data(); }

    // Catches the square corners of an open combo list's window showing the box's background
    // (#15161a) around the list's rounded border: the window asks for an alpha channel when it
    // is made, and its corners are clear while the list inside is solid.
    void openComboListShowsNoSquareCorners()
    {
        QFETCH(QString, sheet);
        QWidget host;
        host.setObjectName(u"halvoranHome"_s);
        applyWindowTheme(&host, sheet);
        auto *layout = new QVBoxLayout(&host);
        auto *combo = new QComboBox(&host);
        combo->addItems({u"Fabric"_s, u"Vanilla"_s, u"Quilt"_s, u"NeoForge"_s});
        layout->addWidget(combo);
        host.resize(272, 240);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        combo->showPopup();
        const auto close = qScopeGuard([combo] { combo->hidePopup(); });
        QWidget *popup = combo->view()->window();
        QVERIFY(popup != &host);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QVERIFY(popup->windowHandle()->requestedFormat().hasAlpha());

        const QImage image = popup->grab().toImage();
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            QVERIFY2(qAlpha(image.pixel(corner)) == 0,
                     qPrintable(image.pixelColor(corner).name(QColor::HexArgb)));
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }

private:
    TestEnvironment m_environment; // keeps the icon cache out of the user's
};

QTEST_MAIN(ControlLooksTest)
#include "tst_controllooks.moc"
