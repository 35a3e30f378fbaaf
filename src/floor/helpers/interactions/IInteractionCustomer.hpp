#pragma once
// What an interaction, its triggers and the interaction dispatcher need of
// the customer they belong to. The customer's mind (CharAI) implements it.
//
//   events()             raises the movement events a location trigger
//                        hears: "visited" and "left" with the navigation row
//                        concerned as their data, "enteringStore" and
//                        "exitingStore"
//   marked4Exit          read when a trigger fires
//   resourceIndex        the kind's index, written into the level log
//   voicePrefix          put before every voice clip key ("F01_")
//   counter              the countdown badge (written)
//   exclamation          the exclamation badge (written)
//   satisfaction         the one effect key a customer takes
//   animState            "talking" while a clip plays, "idle" after
//   setEmotion           a step's face (only rows that exist are given)
//   idle                 the step action "Idle"
//   price, itemcount     drawn on the first read, then fixed
//   primary / secondary  the two interactions (none until the dispatcher
//                        gives them); hasInteraction: the secondary waits
//   runInteraction       runs an active interaction: the customer holds
//                        still, the interaction becomes the one in progress,
//                        and it starts; false for none or one not waiting

#include <memory>
#include <string>

#include "runtime/Events.hpp"

namespace korvelo::db {
class EmotionData;
}

namespace korvelo::floor {

class Interaction;

/// A customer's price: whole part 40..99 and fraction part 50..99.
struct CustomerPrice {
    int integer = 0;
    int float_ = 0;
};

class IInteractionCustomer {
public:
    virtual ~IInteractionCustomer() = default;

    [[nodiscard]] virtual std::shared_ptr<rt::EventDispatcher> events() = 0;

    [[nodiscard]] virtual bool marked4Exit() const = 0;
    [[nodiscard]] virtual int resourceIndex() const = 0;
    [[nodiscard]] virtual const std::string& voicePrefix() const = 0;
    [[nodiscard]] virtual double counter() const = 0;
    virtual void setCounter(double value) = 0;
    [[nodiscard]] virtual bool exclamation() const = 0;
    virtual void setExclamation(bool value) = 0;
    [[nodiscard]] virtual double satisfaction() const = 0;
    virtual void setSatisfaction(double value) = 0;
    virtual void setAnimState(const std::string& state) = 0;
    virtual void setEmotion(std::shared_ptr<db::EmotionData> emotion) = 0;
    virtual void idle(double seconds) = 0;
    [[nodiscard]] virtual CustomerPrice price() = 0;
    [[nodiscard]] virtual int itemcount() = 0;

    [[nodiscard]] virtual std::shared_ptr<Interaction> primaryInteraction() const = 0;
    virtual void setPrimaryInteraction(std::shared_ptr<Interaction> interaction) = 0;
    [[nodiscard]] virtual std::shared_ptr<Interaction> secondaryInteraction() const = 0;
    virtual void setSecondaryInteraction(std::shared_ptr<Interaction> interaction) = 0;
    [[nodiscard]] virtual bool hasInteraction() const = 0;
    virtual bool runInteraction(const std::shared_ptr<Interaction>& interaction) = 0;
};

}  // namespace korvelo::floor
