#pragma once
// A script of the message boxes a test expects. While one exists, every box is
// checked against the next expected title (and, when given, a text the prompt
// must contain), recorded and answered. A box beyond the script fails the test,
// and so does an expected box that never came.
#include <QString>
#include <vector>

#include "platform/testing.h"
#include "platform/msgbox.h"

namespace testsupport {

class MsgBoxScript {
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    MsgBoxScript& expect(const QString& title, int16_t answer = vbOK, const QString& promptContains = QString());
    const std::vector<platform::MsgBoxCall>& seen() const { return seen_; }

private:
    struct Expected {
        QString title;
        int16_t answer;
        QString contains;
    };
    std::vector<Expected> expected_;
    size_t next_ = 0;
    std::vector<platform::MsgBoxCall> seen_;
};

// Installs the seam that fails on any box; the test main does this once.
void installUnexpectedMsgBoxSeam();

}  // namespace testsupport
