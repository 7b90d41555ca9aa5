/*
 * Names and writes the PNG files of one run and remembers whether any of them failed. The saving
 * calls go through write(), which separates a skipped picture from a failed one, and the logging
 * calls add the result line.
 */
#include "selftest/ShotRun.h"

#include <QDir>
#include <QPixmap>

using namespace Qt::StringLiterals;

ShotRun::ShotRun(const QString &outputDir, const QString &prefix)
    : m_outputDir(outputDir)
    , m_prefix(prefix)
{
    if (!m_outputDir.isEmpty())
        QDir().mkpath(m_outputDir);
}

QString ShotRun::pathFor(const QString &name) const
{
    if (m_outputDir.isEmpty())
        return {};
    // With folder "out", prefix "a-" and name "home.png" this gives "out/a-home.png".
    return m_outputDir + u'/' + m_prefix + name;
}

ShotRun::Outcome ShotRun::write(const QPixmap &image, const QString &name)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return Outcome::Skipped;
    if (image.isNull() || !image.save(path, "PNG")) {
        m_allSaved = false;
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

bool ShotRun::saveMockShot(const QPixmap &image, const QString &name)
{
    const Outcome outcome = write(image, name);
    if (outcome == Outcome::Skipped) {
        qInfo("MOCK SKIP %s (no output folder)", qPrintable(name));
        // False here means only that nothing was written; allSaved() still holds, so a run without
        // a folder does not fail.
        return false;
    }
    qInfo("MOCK %s %s (%dx%d)", outcomeWord(outcome), qPrintable(pathFor(name)), image.width(),
          image.height());
    return outcome == Outcome::Saved;
}

void ShotRun::failMockShot(const QString &name)
{
    // Cleared before the folder is looked at, so a picture that never came about counts as failed
    // even in a run that skips its pictures.
    m_allSaved = false;
    const QString path = pathFor(name);
    qInfo("MOCK FAIL %s (0x0)", qPrintable(path.isEmpty() ? name : path));
}

const char *outcomeWord(ShotRun::Outcome outcome)
{
    switch (outcome) {
    case ShotRun::Outcome::Saved:
        return "OK";
    case ShotRun::Outcome::Failed:
        return "FAIL";
    case ShotRun::Outcome::Skipped:
        return "SKIP";
    }
    return "FAIL";
}
