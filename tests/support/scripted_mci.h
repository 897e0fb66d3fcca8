#pragma once
// A music device that records every command and answers as scripted: by the
// command's first word a result (0, playing whatever it is given, when none is
// set); a status query is answered with the length or the position.
#include <QString>
#include <map>
#include <vector>

#include "platform/testing.h"

namespace testsupport {

class ScriptedDevice {
public:
    ScriptedDevice()
    {
        platform::setMciSeam([this](const QString& command, QString& answer) -> uint32_t {
            commands.push_back(command);
            const QString verb = command.section(QLatin1Char(' '), 0, 0).toLower();
            if (const auto it = results.find(verb); it != results.end() && it->second != 0)
                return it->second;
            if (verb == QLatin1String("status"))
                answer = command.endsWith(QLatin1String("Length")) ? length : position;
            return 0;
        });
    }
    ~ScriptedDevice() { platform::setMciSeam(nullptr); }
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    // The commands that began with prefix.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : commands)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

    std::vector<QString> commands;
    std::map<QString, uint32_t> results;  // by verb: "open", "play", "status", "close", "pause", "resume"
    QString length = QStringLiteral("20480");
    QString position = QStringLiteral("0");
};

}  // namespace testsupport
