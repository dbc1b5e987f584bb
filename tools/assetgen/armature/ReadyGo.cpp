// "ReadyGo": the opening of a play. "Ready" shows "よーい" popping in, then
// "ドン！" over a burst, with the frame event "se" on the frame "ドン！" appears
// (the game sounds the go call there). The last frame is empty: the game removes
// the sign as soon as the movement is complete.
#include "tools/assetgen/armature/ArmatureFile.h"
#include "tools/assetgen/armature/Builders.h"
#include "tools/assetgen/armature/Signs.h"

namespace assetgen::armature {

int makeReadyGo(const std::string& out) {
    ArmatureFile f("ReadyGo");
    int failed = 0;

    TextLook ready;
    ready.px = 104;
    ready.fill = palette::kWhite;
    ready.fillBottom = palette::kPeachLight;
    ready.outline = palette::kPeachDeep.darker(0.25);
    ready.outlineWidth = 16;
    ready.bold = 3;
    ready.shadow = 6;
    auto readyImg = textSign("よーい", ready);
    checkMargins(*readyImg, "ReadyGo ready");
    failed += !f.saveImage(out, "ready.png", *readyImg);

    TextLook go = ready;
    go.px = 132;
    go.fill = palette::kLemon;
    go.fillBottom = palette::kGold;
    go.outline = palette::kGoldDeep.darker(0.35);
    auto goImg = textSign("ドン！", go);
    checkMargins(*goImg, "ReadyGo go");
    failed += !f.saveImage(out, "go.png", *goImg);

    auto rays = burst(420, palette::kLemon, 16);
    failed += !f.saveImage(out, "burst.png", *rays);

    f.bone(BoneSpec("burst").image("burst.png").opacity(0).z(0));
    f.bone(BoneSpec("ready").image("ready.png").opacity(0).z(1));
    f.bone(BoneSpec("go").image("go.png").opacity(0).z(2));

    constexpr int kGo = 62;
    f.movement("Ready", 100, false, 0);
    f.keys("ready", {Key(0).scale(0.3).alpha(0), Key(8).scale(1.15).alpha(255), Key(13).scale(0.95), Key(18).scale(1.0),
                     Key(40).scale(1.0).y(0), Key(46).scale(1.0).y(8), Key(52).scale(1.0).y(0),
                     Key(56).scale(1.0).alpha(255), Key(kGo).scale(1.3).alpha(0)});
    f.keys("go", {Key(0).alpha(0).scale(0.2).hold(), Key(kGo).alpha(255).scale(0.2), Key(kGo + 7).scale(1.22),
                  Key(kGo + 12).scale(0.96), Key(kGo + 17).scale(1.0), Key(90).scale(1.0).alpha(255),
                  Key(99).scale(1.3).alpha(0)});
    f.keys("burst", {Key(0).alpha(0).scale(0.3).hold(), Key(kGo).alpha(255).scale(0.3).rot(0),
                     Key(kGo + 14).alpha(200).scale(1.1).rot(30), Key(99).alpha(0).scale(1.3).rot(60)});
    f.event(kGo, "se");

    failed += !f.write(out);
    return failed;
}

}  // namespace assetgen::armature
