#pragma once

#include <QByteArray>
#include <QString>

namespace update {

// The notation the maker signs the installer with: the version it installs.
inline constexpr char kVersionNotation[] = "kordaliva-version@kestro.pl";

// What gpgv's status lines ("--status-fd") say about a signed file.
struct GpgvStatus
{
    // At least one signature, each of them good and valid, none bad,
    // expired, revoked or unchecked.
    bool valid = false;
    // The version notation of the signatures, when the status is valid and
    // every signature that names it gives the same value; empty otherwise.
    QString version;
};

// Reads the status lines; lines that are not status lines are skipped.
GpgvStatus readGpgvStatus(const QByteArray &status);

}  // namespace update
