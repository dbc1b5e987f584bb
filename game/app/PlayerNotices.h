// The notices the player gets over the game when the profile could not be kept as
// expected: the words and the font are the game's, the engine shows and times them.
#pragma once

inline constexpr const char kNoticeFont[] = "fonts/Nikumaru.fnt";
inline constexpr const char kNoticeSaveFailed[] = "データを保存できませんでした";
inline constexpr const char kNoticeRestoredFromBackup[] = "バックアップから復元しました";
inline constexpr const char kNoticeResetToDefaults[] = "データが読めなかったため初期化しました";
// Some values could not be read (the rest of the profile stands).
inline constexpr const char kNoticeSomeRestoredFromBackup[] = "読めなかった値をバックアップから復元しました";
inline constexpr const char kNoticeSomeResetToDefaults[] = "読めなかった値を初期化しました";

// Makes every later save and the profile's load tell the player what went wrong,
// wherever the game saves from. Called once at launch, before the profile is read.
void installPlayerNotices();
