/*
 * Builds a throwaway launcher setup on disk, runs the launcher over it in its screenshot mode and
 * helps a test judge the outcome. A World writes its folders while it is constructed, and runTours
 * then passes their paths to the launcher as arguments. The LauncherRun that comes back goes to
 * mockLines for the result lines and to runText for a failure message. The pictures are checked
 * apart from that, by file name against the two lists and by content with pictureProblem.
 */
#include "TourRun.h"

#include "InstanceFixtures.h"

#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Generous: the machine is shared and the tours wait for the window between pictures.
constexpr int tourTimeoutMs = 420000;

} // namespace

namespace TourRun {

// The order is not that of the numbers: 33b and 33 stand between 04d and 05, and 33b comes before
// 33. Sorting the list would break a comparison by position.
QStringList firstTourPictures()
{
    return {u"01-home-status-chip-discord.png"_s,
            u"01b-topbar-game-running.png"_s,
            u"02-account-switcher.png"_s,
            u"03-accounts-discord-unlinked.png"_s,
            u"03b-library.png"_s,
            u"04-accounts-discord-linked.png"_s,
            u"04b-topbar-accounts-discord-linked.png"_s,
            u"04c-home-discord-linked-no-chip.png"_s,
            u"04d-topbar-home-discord-linked.png"_s,
            u"33b-topbar-idle.png"_s,
            u"33-home-idle-no-chip.png"_s,
            u"05-settings.png"_s,
            u"05b-settings-game-version-card.png"_s,
            u"05c-topbar-settings.png"_s,
            u"06-console-launching.png"_s,
            u"07-console-page.png"_s,
            u"08-discord-popup-linked.png"_s,
            u"08b-discord-popup-unlinked.png"_s,
            u"09-status-chip-states.png"_s,
            u"12-home-update-pill.png"_s,
            u"13-update-dialog.png"_s,
            u"14-update-dialog-downloading.png"_s,
            u"15-instance-switcher-open.png"_s,
            u"16-play-non-default-instance.png"_s,
            u"17-instance-switcher-devmod-selected.png"_s,
            u"18-create-page.png"_s};
}

QStringList secondTourPictures()
{
    return {u"19-sidebar-instances.png"_s,
            u"19b-sidebar-closeup-hover-tooltip.png"_s,
            u"20-instance-page-halvoran.png"_s,
            u"21-instance-page-devmod-mods.png"_s,
            u"22-instance-page-devmod-resourcepacks.png"_s,
            u"22b-instance-page-devmod-datapacks.png"_s,
            u"23a-options-general.png"_s,
            u"23b-options-platform.png"_s,
            u"23c-options-startup.png"_s,
            u"23d-options-network.png"_s,
            u"23e-options-properties.png"_s,
            u"23f-options-preferences.png"_s,
            u"23g-options-info.png"_s,
            u"23h-options-platform-change-version.png"_s,
            u"23i-options-platform-halvoran-locked.png"_s,
            u"23j-options-platform-halvoran-loader-picker.png"_s,
            u"24-new-instance-library.png"_s,
            u"25-new-instance-version.png"_s,
            u"26-new-instance-name-icon.png"_s,
            u"27-new-instance-created.png"_s,
            u"28-browse-mods-from-add-mods.png"_s,
            u"30-browse-resourcepacks.png"_s,
            u"31-browse-datapacks.png"_s,
            u"32-browse-shaders.png"_s};
}

World::World(Services services, const QStringList &faultRules)
{
    // With Services::None, m_services is never started and faultRules has no effect.
    if (services == Services::Faked)
        m_services.startWorld(environment, faultRules);
    const QString old = environment.path(u"old"_s);
    // The selected instance there is the main one, which is imported, not listed.
    InstanceFixtures::writeFile(old + u"/HalvoranClient.cfg"_s,
                                "[General]\nSelectedInstance=Main\n");
    // The name has to match SelectedInstance above, or the old folder would select an instance
    // that does not exist.
    InstanceFixtures::makeInstance(old + u"/instances"_s, u"Main"_s, "name=Main\n",
                                   InstanceFixtures::pack(u"1.21.4"_s));
    // Unlike Main, this pack also names a loader and its version. The returned path is the base
    // for the content files below.
    const QString devMod = InstanceFixtures::makeInstance(
        old + u"/instances"_s, u"DevMod"_s, "name=DevMod\n",
        InstanceFixtures::pack(u"1.21.4"_s, u"net.fabricmc.fabric-loader"_s, u"0.16.10"_s));
    const QString game = devMod + u"/minecraft"_s;
    InstanceFixtures::writeFile(game + u"/mods/devtools-1.0.jar"_s, "not a real jar");
    InstanceFixtures::writeFile(game + u"/resourcepacks/Moonlit.zip"_s, "not a real pack");
    InstanceFixtures::writeFile(game + u"/saves/Test World/datapacks/tweaks.zip"_s, "pack");
    oldLauncher = old;
}

LauncherRun World::runTours(const QString &outDir, const QHash<QString, QString> &extra) const
{
    QHash<QString, QString> variables{{u"HALVORAN_MOCK_NET_MS"_s, u"400"_s}};
    // Inserting after the default lets extra win: a HALVORAN_MOCK_NET_MS of 50 in extra replaces
    // the 400.
    variables.insert(extra);
    // The limit of 420000 ms gives the whole run seven minutes.
    return runLauncher(environment,
                       {u"--dir"_s, environment.dataDir(), u"--legacy-dir"_s, oldLauncher,
                        u"--mock-shots"_s, outDir},
                       variables, tourTimeoutMs);
}

QStringList mockLines(const LauncherRun &run)
{
    // The anchor and the closing space keep other output out: "MOCK OK a.png" stays, while "MOCK
    // OKAY" or an indented line is dropped. The matches keep their order in the log.
    return run.lines.filter(QRegularExpression(u"^MOCK (OK|FAIL|SKIP) "_s));
}

QString runText(const LauncherRun &run)
{
    // Standard error is cut to its last 4000 bytes before decoding, so of 10000 bytes the first
    // 6000 are lost. The log lines are kept whole.
    return run.lines.join(u'\n') + u"\n--- stderr ---\n"_s
           + QString::fromLocal8Bit(run.standardError.right(4000));
}

QString pictureProblem(const QString &path)
{
    const QImage image(path);
    // Leaving here also protects pixel(0, 0) below, which needs an image with at least one pixel.
    if (image.isNull())
        return u"no picture at "_s + path;
    // The scan below reads each row as QRgb values, which needs 32 bits per pixel whatever format
    // the file was loaded in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // One differing pixel, in colour or alpha, settles it, so only a flat picture is read
            // to its end. A picture of a single pixel counts as flat.
            if (line[x] != first)
                return {};
        }
    }
    return u"one flat colour: "_s + path;
}

} // namespace TourRun
