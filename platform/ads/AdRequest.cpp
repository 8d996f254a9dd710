/*
 * Gathers request fields and copies them into a finished value; each setter returns the builder so
 * calls chain, and a repeated one overwrites.
 */
#include "platform/ads/AdRequest.h"

namespace platform {

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, const std::string& value)
{
    extras_[key] = value;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::SetBirthday(int year, int month, int day)
{
    birthday_ = Date{year, month, day};
    return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool isChildDirected)
{
    childDirected_ = isChildDirected;
    return *this;
}

AdRequest AdRequest::Builder::Build() const
{
    // Copying leaves the builder intact, so it can build again.
    AdRequest request;
    request.extras_ = extras_;
    request.birthday_ = birthday_;
    request.childDirected_ = childDirected_;
    return request;
}

} // namespace platform
