#include "InstrumentCatalogue.h"

namespace InstrumentCatalogue {

namespace {
constexpr std::array<std::u16string_view, PROGRAM_COUNT> INSTRUMENT_NAMES = {
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生のグランドピアノ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "明るい生ピアノ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気・グランドピアノ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ホンキー・トンク・ピアノ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気・ピアノ（DX系）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気・ピアノ（Rhodes系）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ハープシコード（チェンバロ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "クラビコード（ピアノの原形）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "チェレスタ（ピアノ製鉄琴）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "グロッケンシュピール（鉄琴）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "オルゴール（Music Box）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ビブラフォン（鉄琴の一種）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "マリンバ（木琴の一種）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シロフォン（木琴）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "チューブラベル（音管式教会鐘の音）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ダルシマー（琴属の楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気オルガン（ドローバー）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気オルガン（パーカッシブ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気オルガン（ロック）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生の教会オルガン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生のリード・オルガン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "アコーディオン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ハーモニカ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "タンゴ・アコーディオン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生ギター（ナイロン）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生ギター（スティール）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ギター（ジャズ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ギター（クリーン）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ギター（ミュート）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ギター（オーバードライブ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ギター（ディストーション）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ギター・共鳴音（ハーモニクス）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "生ベース（ウッドベース）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ベースギター（フィンガー）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ベースギター（ピック）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電気ベースギター（フレットレス）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "スラップベースギター１"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "スラップベースギター２"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ベース１"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ベース２"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "バイオリン（ボーイング）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ビオラ（ボーイング）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "チェロ（ボーイング）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "コントラバス（ボーイング）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "トレモロ・ストリングス"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "弦楽ピッチカート"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "オーケストラ・ハープ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ティンパニー（洋太鼓）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "弓弦楽器合奏音１"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "弓弦楽器合奏音２"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合成弓弦楽器合奏音１"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合成弓弦楽器合奏音２"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合唱（ボイス・アー）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "人声（ボイス・ウー）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合成人声"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "オーケストラ・ヒット"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "トランペット"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "トロンボーン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "チューバ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "消音器付き・トランペット"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "フレンチ・ホルン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "金管楽器・合奏"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合成音・ブラス１"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "合成音・ブラス２"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ソプラノサックス（Ｂ♭３）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "アルトサックス（Ｅ♭３）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "テナーサックス（Ｂ♭２）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "バリトンサックス（Ｅ♭２）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "オーボエ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "イングリッシュ・ホルン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "バスーン"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "クラリネット"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ピッコロ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "フルート"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "リコーダ（縦笛）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "パン・フルート（葦製縦笛）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ビンに息を吹き込む音"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "尺八"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "口笛"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "オカリナ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色１（矩形波）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色２（鋸歯状波）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色３（蒸気オルガン）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色４（chiff）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色５（charang）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色６（Voice）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色７（５度）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ソロ音色８（ベース+リード）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色１（new age）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色２（Warm）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色３（ポリシンセ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色４（人声）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色５（bowed）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色６（メタリック）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色７（halo）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・多声音色８（スウィープ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色１（氷雨）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色２（サウンドトラック）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色３（クリスタル）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色４（アトモスフィア）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色５（ブライトネス）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色６（ゴブリン）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色７（エコー）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・効果音色８（ＳＦ）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シタール（北インドの撥弦楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "バンジョー（アフリカ起源の撥弦楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "三味線"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "琴（１３弦の撥弦楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "カリンバ（アフリカの打楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "バグ・パイプ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "フィドル（バイオリンの遠い祖先）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シャナイ（インドのリード管楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ティンカ・ベル"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "アゴゴ（ラテン系の打楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "スティールドラム（ラテン系の民族楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ウッド・ブロック（木製の打楽器）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "和太鼓"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "メロディック・タム"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "シンセ・ドラム"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "リバース・シンバル"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ギター・フレット・ノイズ"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ブレス・ノイズ（吹き込み音）"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "海辺"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "鳥のさえずり"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "電話のベル"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ヘリコプター"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "拍手喝采"),
    VELMORA_TRANSLATABLE("InstrumentCatalogue", "ガン・ショット（拳銃の発射音）"),
};
}  // namespace

const std::array<std::u16string_view, PROGRAM_COUNT>& Names()
{
    return INSTRUMENT_NAMES;
}

std::u16string_view Name(int program)
{
    if (program < 0 || program >= PROGRAM_COUNT)
        return {};
    return INSTRUMENT_NAMES[static_cast<std::size_t>(program)];
}

QuestionEntry QuestionListEntry(int index)
{
    if (index == 0)
        return {true, std::nullopt};
    if (index >= 1 && index <= PROGRAM_COUNT)
        return {false, index - 1};
    return {false, std::nullopt};
}

std::optional<int> ProgramOfKeyboardIndex(int index)
{
    if (index >= 0 && index < PROGRAM_COUNT)
        return index;
    return std::nullopt;
}

}  // namespace InstrumentCatalogue
