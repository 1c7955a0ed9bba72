#include "vfs/PathIterator.h"

#include "vfs/Path.h"

PathIterator PathIterator::Begin(const String& path)
{
    PathIterator iterator;
    if (path.IsEmpty())
        return iterator;
    iterator.source_ = &path;
    iterator.position_ = 0;
    iterator.start_ = 0;
    iterator.Next();
    return iterator;
}

PathIterator PathIterator::End(const String& path)
{
    PathIterator iterator;
    if (path.IsEmpty())
        return iterator;
    iterator.source_ = &path;
    iterator.position_ = path.Length();
    iterator.start_ = path.Length();
    return iterator;
}

void PathIterator::Next()
{
    if (!source_ || position_ > source_->Length())
        return;
    const String& text = *source_;
    const std::uint32_t length = text.Length();
    start_ = position_;
    if (start_ == length)
    {
        separatorKind_ = kOther;
        token_.MakeEmpty();
        return;
    }

    // A token's first byte is never a separator.
    std::uint32_t at = start_ + 1;
    while (at < length && !Path::IsSeparatorChar(text[at]))
        ++at;
    if (at == length)
    {
        separatorKind_ = kDotOrLast;
        position_ = length;
        afterDot_ = 0;
        token_.Assign(text.CStr() + start_, length - start_);
        return;
    }

    separatorKind_ = kOther;
    if (text[at] == ':' && at + 1 < length && Path::IsSeparatorChar(text[at + 1]))
    {
        separatorKind_ = kFolder;
        ++at;
        if (at + 1 < length && Path::IsSeparatorChar(text[at + 1]))
        {
            separatorKind_ = kScheme;
            ++at;
        }
    }
    if (text[at] == '/' && separatorKind_ != kScheme && separatorKind_ != kFolder)
        separatorKind_ = kFolder;
    if (text[at] == '.')
    {
        afterDot_ = 1;
        separatorKind_ = kDotOrLast;
    }
    else
    {
        if (afterDot_ == 1)
            separatorKind_ = kAfterDot;
        afterDot_ = 0;
    }
    position_ = at + 1;
    token_.Assign(text.CStr() + start_, at - start_ + 1 - afterDot_);
}

String PathIterator::GetPrefix() const
{
    if (!source_)
        return String();
    return String(source_->CStr(), position_ - afterDot_);
}

bool PathIterator::operator==(const PathIterator& other) const
{
    return source_ == other.source_ && position_ == other.position_ && start_ == other.start_;
}
