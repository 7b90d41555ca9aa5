/*
 * Reduces the parsed options to one road by walking an ordered table and taking the first hit, so
 * the table's order is the precedence: --smoke together with --mock-shots gives Road::Smoke.
 */
#include "app/Road.h"

#include "app/CommandLine.h"
#include "core/EnvironmentVariables.h"

Road chooseRoad(const CommandLine &commandLine)
{
    const std::initializer_list<std::pair<const QCommandLineOption *, Road>> byOption = {
        {&commandLine.captureSkin, Road::SkinCapture},
        {&commandLine.instancesOnly, Road::InstanceListing},
        {&commandLine.legacyImportOnly, Road::ImportOnly},
        {&commandLine.smoke, Road::Smoke},
        {&commandLine.mockShots, Road::MockShots},
        {&commandLine.smokeLaunch, Road::SmokeLaunch},
        {&commandLine.smokeInstall, Road::SmokeInstall},
    };
    for (const auto &[option, road] : byOption) {
        if (commandLine.isSet(*option))
            return road;
    }
    // Looked at only after the options, so a leftover variable cannot override an explicit one.
    // Its presence counts, not its value.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::deleteTest))
        return Road::DeletionTest;
    return Road::Window;
}

bool changesTestData(Road road)
{
    return road == Road::MockShots || road == Road::DeletionTest;
}
