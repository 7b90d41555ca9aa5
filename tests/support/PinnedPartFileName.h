#pragma once

#include "core/PartFiles.h"

#include <QFileInfo>
#include <QString>

// Pins the part-file names of downloads and extractions for as long as it lives, so a test knows
// where the one download it starts writes, and can put a folder or a full disk there.
class PinnedPartFileName
{
public:
    PinnedPartFileName() { PartFiles::pinRandomPartForTesting(0x0123456789abcdefULL); }
    ~PinnedPartFileName() { PartFiles::pinRandomPartForTesting(std::nullopt); }
    PinnedPartFileName(const PinnedPartFileName &) = delete;
    PinnedPartFileName &operator=(const PinnedPartFileName &) = delete;

    // Where a download to target writes its body.
    QString beside(const QString &target) const { return PartFiles::pathBeside(target); }
    // The name of that file.
    QString fileName() const { return QFileInfo(beside(QStringLiteral("x"))).fileName(); }
};
