/*
 * Installs a sound seam for the recorder's lifetime. The seam logs each call with its resource
 * number and its name, tells onSound, and returns answer to the program; the destructor removes
 * the seam.
 */
#include "support/sound_recorder.h"

#include <QFile>
#include <QString>

namespace testsupport {

SoundRecorder::SoundRecorder(std::map<int, std::string> names) : names_(std::move(names))
{
    platform::setSoundSeam([this](const platform::SoundCall& call) {
        // The resource number is worked out before anything is stored, so calls, ids and heard
        // always grow together.
        const int id = waveId(call);
        calls.push_back(call);
        ids.push_back(id);
        const auto name = names_.find(id);
        heard.push_back(name == names_.end() ? "other" : name->second);
        if (onSound)
            onSound(id);
        return answer;
    });
}

SoundRecorder::~SoundRecorder() { platform::setSoundSeam(nullptr); }

void SoundRecorder::clear()
{
    calls.clear();
    ids.clear();
    heard.clear();
}

int SoundRecorder::waveId(const platform::SoundCall& call)
{
    // The program's WAVE resources, read once, straight from the resource
    // files: the recorder must not touch the error state of the code it hears.
    static const std::vector<std::pair<int, QByteArray>> waves = [] {
        std::vector<std::pair<int, QByteArray>> all;
        // A number whose resource cannot be opened is left out, so its bytes map to -1.
        for (int id = 101; id <= 118; ++id) {
            QFile file(QStringLiteral(":/wave/%1.wav").arg(id));
            if (file.open(QIODevice::ReadOnly))
                all.emplace_back(id, file.readAll());
        }
        return all;
    }();
    if (call.image.isEmpty())
        return -1;
    // The whole image must match byte for byte; the lowest number that matches wins.
    for (const auto& [id, wave] : waves)
        if (wave == call.image)
            return id;
    return -1;
}

}  // namespace testsupport
