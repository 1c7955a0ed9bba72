#pragma once

#include <cstdint>
#include <utility>

// A node or attribute class of one document form: the base class, built with
// the same arguments, stamped with that form's flavour.
template <typename Base, std::uint32_t kFlavour>
class DataFlavoured : public Base
{
public:
    template <typename... Args>
    explicit DataFlavoured(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->SetFlavour(kFlavour);
    }
};
