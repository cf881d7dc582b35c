#include "numberformat.h"

#include <clocale>

namespace zv {

void KeepCNumberFormat()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace zv
