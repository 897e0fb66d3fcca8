/*
 * The run's one error object, and Raise, which fills it and fails.
 */
#include "platform/vberror.h"

ErrObject Err;

bool ErrObject::Raise(int32_t number, const QString& description, const QString& source)
{
    Number = number;
    Description = description;
    Source = source;
    return false;
}
