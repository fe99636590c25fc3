/*
 * Builds the text shown when saving fails: a fixed first line, then the reason for the failure's
 * kind and the store's own detail, each on a new line unless empty.
 */
#include "app/save_failure_message.h"

const char* const saveFailureCaption = "Quillane v.1.0 - Ошибка";

namespace {

const char* reasonText(StoreFailureKind kind)
{
    switch (kind) {
    case StoreFailureKind::noPlace:
        return "Не найден каталог для настроек.";
    case StoreFailureKind::readOnly:
        return "Хранилище настроек доступно только для чтения.";
    case StoreFailureKind::noRoom:
        return "Недостаточно места для настроек.";
    case StoreFailureKind::accessDenied:
        return "Нет прав на изменение настроек.";
    // Has no wording of its own: the empty text makes saveFailureMessage leave the reason line
    // out.
    case StoreFailureKind::other:
        break;
    }
    return "";
}

} // namespace

std::string saveFailureMessage(const StoreFailure& failure)
{
    std::string message = "Не удалось сохранить настройки.";
    for (const std::string& line : {std::string(reasonText(failure.kind)), failure.detail}) {
        if (!line.empty())
            message += "\n" + line;
    }
    return message;
}
