#include "scenes/CrossPromotionTestScene.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/CPPopUpAd.h"
#include "scenes/UiKit.h"

namespace scenes {

void CrossPromotionTestScene::Build(engine::Runtime& rt)
{
    engine::SceneObject& canvas = UiKit::Canvas(rt, "CrossPromotionCanvas", 20);
    engine::SceneObject& backdrop = UiKit::Fill(canvas, "Backdrop", UiKit::Rgb(0x24405e));
    // The backdrop is only there to be looked at, so it takes no touches.
    backdrop.GetComponent<engine::Image>()->IsRaycastTarget = false;
    UiKit::Label(backdrop, "Title", "MAIN MENU", UiKit::Top, {0, 40}, {600, 70}, 48.0f, {1, 1, 1, 1}, true);
    AddPopUp(canvas);
}

game::CPPopUpAd& CrossPromotionTestScene::AddPopUp(engine::SceneObject& canvas)
{
    engine::SceneObject& popUp = UiKit::Fill(canvas, "CPPopUpAd");
    auto& view = popUp.AddComponent<game::CPPopUpAd>();

    // The background takes every touch while the pop-up is open, so the menu
    // under it cannot be used; disabled, it lets them through.
    view.BgImage = UiKit::Fill(popUp, "BgImage", UiKit::Rgb(0x000000, 0.7f)).GetComponent<engine::Image>();

    engine::SceneObject& holder = UiKit::Panel(popUp, "AdHolder", UiKit::Centre, {0, 0}, {840, 540}, UiKit::Rgb(0x1f2a38, 0.98f));
    view.AdHolder = &holder;

    engine::SceneObject& picture = holder.CreateChild("AdImage");
    // Centred in the 840 by 540 card, the picture leaves a border of 36 at each side and 30 above
    // and below.
    picture.AddComponent<engine::RectTransform>().Place(UiKit::Centre, {0, 0}, {768, 480});
    view.AdImage = &picture.AddComponent<engine::Image>();
    auto& pictureButton = picture.AddComponent<engine::Button>();
    pictureButton.NormalColor = {1, 1, 1, 1};
    pictureButton.PressedColor = {0.85f, 0.85f, 0.85f, 1};
    // The handler keeps the component's address, which must stay valid while the button can be
    // tapped; the button sits below the component's own object.
    pictureButton.AddOnClick([v = &view] { v->OnAdClick(); });

    // The close control and the countdown share the card's corner: one is
    // shown while the other is hidden.
    engine::Button& close = UiKit::MakeButton(holder, "CloseIcon", "icon/close", "", UiKit::TopRight, {14, -14}, {64, 64}, UiKit::Rgb(0xd6453d));
    close.AddOnClick([v = &view] { v->OnAdClose(); });
    view.CloseIcon = &close.Owner();
    engine::SceneObject& countDown = UiKit::Panel(holder, "CountDownText", UiKit::TopRight, {14, -14}, {64, 64}, UiKit::Rgb(0x101820, 0.9f), "circle");
    // The countdown is no control, so its circle does not catch touches.
    countDown.GetComponent<engine::Image>()->IsRaycastTarget = false;
    auto& number = countDown.AddComponent<engine::Text>();
    number.FontSize = 34.0f;
    number.IsBold = true;
    // The view gets the whole object, circle and number together, not just the Text component.
    view.CountDownText = &countDown;

    view.IsWaitForCountDownToCloseAd = true;
    view.CountDownTime = 3.0f;
    return view;
}

} // namespace scenes
