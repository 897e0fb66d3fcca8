#pragma once
// Message boxes: icon, buttons, title and lines joined by CR LF, as the game
// shows them. A test puts a script in place of the real box.
#include <QString>
#include <cstdint>
#include <functional>

enum VbMsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum VbMsgBoxResult : int16_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline const QString vbCrLf = QStringLiteral("\r\n");

// Shows a modal message box and returns the button pressed. An empty title
// shows the program's name, as the old runtime did.
int16_t MsgBox(const QString& prompt, int32_t buttons = vbOKOnly, const QString& title = QString());
