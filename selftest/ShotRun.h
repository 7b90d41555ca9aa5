#pragma once

#include <QString>

class QPixmap;

// The pictures of one screenshot tour or self-test run: where they go, the prefix of their file
// names, and whether every one so far was written. A tour keeps one for the length of its slot
// call and turns allSaved() into its exit code; a failed picture never stops it. GUI thread.
class ShotRun
{
public:
    enum class Outcome { Saved, Failed, Skipped };

    // Creates outputDir with its missing parents; a folder that cannot be made shows later as
    // failed pictures. An empty outputDir asks for no pictures: each one is skipped rather than
    // written at the file-system root.
    explicit ShotRun(const QString &outputDir, const QString &prefix = {});

    // outputDir + "/" + prefix + name (name carries its ".png"); empty without an output folder.
    QString pathFor(const QString &name) const;

    // Writes image there as PNG, overwriting, and prints nothing. A null image or a folder that
    // cannot be written fails and clears allSaved(); a skip leaves it alone.
    Outcome write(const QPixmap &image, const QString &name);

    // write() plus one result line: "MOCK OK <path> (<w>x<h>)" or "MOCK FAIL ..." with the
    // image's size in device pixels, or "MOCK SKIP <name> (no output folder)". True when written.
    bool saveMockShot(const QPixmap &image, const QString &name);

    // The result line of a picture not taken because what it would show never came about:
    // "MOCK FAIL <path> (0x0)", as for a picture that could not be written (the bare name
    // without an output folder). Clears allSaved().
    void failMockShot(const QString &name);

    // True until the first picture that could not be written; never set again.
    bool allSaved() const { return m_allSaved; }

private:
    QString m_outputDir;
    QString m_prefix;
    bool m_allSaved = true;
};

// "OK", "FAIL" or "SKIP", the word result lines print for an outcome.
const char *outcomeWord(ShotRun::Outcome outcome);
