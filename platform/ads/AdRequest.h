#pragma once
#include <map>
#include <optional>
#include <string>

namespace platform {

// What the game tells the ad network about one ad request. An immutable
// value, made with AdRequest::Builder. Unset fields stay unset (not false or
// zero), because "not said" and "said no" mean different things to a network.
class AdRequest {
public:
    struct Date {
        int Year = 0;
        int Month = 0;
        int Day = 0;
        bool operator==(const Date&) const = default;
    };

    class Builder {
    public:
        Builder& AddExtra(const std::string& key, const std::string& value); // a repeated key replaces the value
        Builder& SetBirthday(int year, int month, int day);
        Builder& TagForChildDirectedTreatment(bool isChildDirected);
        AdRequest Build() const;

    private:
        std::map<std::string, std::string> extras_;
        std::optional<Date> birthday_;
        std::optional<bool> childDirected_;
    };

    AdRequest() = default; // an empty request: no extras, nothing tagged

    const std::map<std::string, std::string>& Extras() const { return extras_; }
    std::optional<Date> Birthday() const { return birthday_; }
    std::optional<bool> ChildDirected() const { return childDirected_; }

private:
    std::map<std::string, std::string> extras_;
    std::optional<Date> birthday_;
    std::optional<bool> childDirected_;
};

} // namespace platform
