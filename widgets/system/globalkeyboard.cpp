#include "widgets/system/globalkeyboard.h"

#include "core/platform/platformkeyboard.h"

GlobalKeyboard::GlobalKeyboard() = default;

GlobalKeyboard::~GlobalKeyboard() = default;

GlobalKeyboard* GlobalKeyboard::Instance()
{
    // Never destroyed: the hook may outlive every owner.
    static GlobalKeyboard* const instance = new GlobalKeyboard;
    return instance;
}

void GlobalKeyboard::Install()
{
    Instance()->setInstalled(true);
}

void GlobalKeyboard::Uninstall()
{
    Instance()->setInstalled(false);
}

bool GlobalKeyboard::IsInstalled()
{
    return Instance()->isInstalled();
}

bool GlobalKeyboard::isInstalled() const
{
    return Platform::keyboardHookInstalled();
}

bool GlobalKeyboard::setInstalled(bool on)
{
    if (!on) {
        Platform::removeKeyboardHook();
        return false;
    }
    if (!Platform::keyboardHookInstalled())
        Platform::installKeyboardHook([this](bool pressed, quint32 vk) { report(pressed, vk); });
    return Platform::keyboardHookInstalled();
}

void GlobalKeyboard::emitKeyPressed(Qt::Key key)
{
    emit Instance()->keyPressed(key);
}

void GlobalKeyboard::emitKeyReleased(Qt::Key key)
{
    emit Instance()->keyReleased(key);
}

Qt::Key GlobalKeyboard::getQKeyIndex(uint vk)
{
    if ((vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90))
        return Qt::Key(vk);
    if (vk >= 112 && vk <= 123)
        return Qt::Key(Qt::Key_F1 + int(vk - 112));
    switch (vk) {
    case 13: return Qt::Key_Enter;
    case 17:
    case 162:
    case 163: return Qt::Key_Control;
    case 27:
    case Qt::Key_Escape: return Qt::Key_Escape;
    case 32: return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 160:
    case 161: return Qt::Key_Shift;
    case 164:
    case 165: return Qt::Key_Alt;
    case 187: return Qt::Key_Plus;
    case 189: return Qt::Key_Minus;
    default: break;
    }
    return Qt::Key(0);
}

Qt::Key GlobalKeyboard::getQKey(uint vk)
{
    const Qt::Key key = getQKeyIndex(vk);
    return key == Qt::Key(0) ? Qt::Key_unknown : key;
}

void GlobalKeyboard::report(bool pressed, uint32_t vk)
{
    const Qt::Key key = getQKey(vk);
    if (pressed) {
        emit keyPressed(key);
        emit keyPressedRaw(vk);
    } else {
        emit keyReleased(key);
        emit keyReleasedRaw(vk);
    }
}
