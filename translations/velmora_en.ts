<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<context>
    <name>AccuracyChart</name>
    <message>
        <source>音ごとの正解率</source>
        <translation>Accuracy per note</translation>
    </message>
    <message>
        <source>正解</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>不正解</source>
        <translation>Wrong</translation>
    </message>
    <message>
        <source>%1: 答えなし</source>
        <translation>%1: no answers</translation>
    </message>
    <message>
        <source>%1: %2 問中 %3 問正解 (%4%)</source>
        <translation>%1: %3 of %2 right (%4%)</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>no answers</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>CVelmoraApp</name>
    <message>
        <source>遊び方

「再生」で問題の音を聞きます。
鍵盤を押すと、押している間その音が鳴り、その音が答えになります。
「判定」で答えが合っているか確かめます。
「変更」で新しい問題になります。

上のリストで問題の楽器を、下のリストで鍵盤の楽器を選べます。
「ランダム」にすると、問題ごとに楽器が変わります。

文字キーでも鍵盤を押せます（リストの入力欄が選ばれていないとき）:
&#x3000; W E &#x3000; T Y U
&#x3000;A S D F G H J K
A = ド (MIDI 60) … K = 上のド (MIDI 72)

MIDI キーボードでも鍵盤を押せます:
ド〜上のド (MIDI 60〜72) が絵の鍵盤になり、ほかの鍵は音が鳴るだけです。
問題の音が鳴っている間 (「再生」の 1 秒) は、
MIDI キーボードを弾いても音は鳴らず、答えにもなりません。
判定や遊び方の表示が開いている間も同じです。

F2 で成績の窓が開きます (音ごとの正解率、取り違えの表、日ごとの変化)。
そこで「この端末に成績を保存する」を選んだときだけ、
答えを %1 に保存します
(設定は %2)。
「記録を削除」で保存した記録を消せます。</source>
        <translation>How to play

Play sounds the question&apos;s note.
Press a key of the keyboard: it sounds while you hold it, and its note is your answer.
Judge tells you whether your answer is right.
Change gives you a new question.

The upper list chooses the question&apos;s instrument, the lower list the keyboard&apos;s.
With Random, each question has an instrument of its own.

The letter keys press the keyboard too (when no list&apos;s edit field has the focus):
&#x3000; W E &#x3000; T Y U
&#x3000;A S D F G H J K
A = C (MIDI 60) … K = high C (MIDI 72)

A MIDI keyboard presses the keys too:
C to high C (MIDI 60 to 72) are the picture&apos;s keys, the other keys only sound.
While the question&apos;s note sounds (the second after Play),
MIDI keys make no sound and give no answer.
The same holds while the verdict or this help is open.

F2 opens the progress window (accuracy per note, the notes you confuse, day by day).
Only when you tick &quot;Keep my progress on this computer&quot; there
are your answers stored, in %1
(the setting in %2).
&quot;Delete history&quot; there deletes what was stored.</translation>
    </message>
    <message>
        <source>(ホームフォルダーがないため、この回の間だけ)</source>
        <translation>(nowhere: there is no home folder, so for this run only)</translation>
    </message>
    <message>
        <source>音について

標準の音源 (FluidR3_GM) には、名前と違う高さで鳴る音や鳴らない音があります
(ドローバー・オルガンは 2 オクターブ低く、コントラバスは C4 から上が鳴りません)。
その音だけは、小さな音源 TimGM6mb の同じ楽器か、同じ仲間の近い楽器で鳴らします。
リストには選んだ楽器の名前がそのまま出ます。
--soundfont で選んだ音源は、そのまま鳴ります。</source>
        <translation>About the sound

The default soundfont (FluidR3_GM) sounds some notes at another pitch than they name, or not at all
(the drawbar organ two octaves low, the contrabass silent from C4 up).
Those notes alone are played by the same instrument of the small soundfont TimGM6mb, or by a near instrument of the same family.
The lists still show the instrument you chose.
A soundfont chosen with --soundfont plays as it is.</translation>
    </message>
</context>
<context>
    <name>CVelmoraDlg</name>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Judge</translation>
    </message>
</context>
<context>
    <name>ConfusionGrid</name>
    <message>
        <source>取り違えの表</source>
        <translation>Confusions</translation>
    </message>
    <message>
        <source>問題 %1、答え %2: %3 回 (%1 の答えの %4%)</source>
        <translation>Question %1, answer %2: %3 times (%4% of the answers to %1)</translation>
    </message>
    <message>
        <source>問題 %1、答え %2: なし</source>
        <translation>Question %1, answer %2: never</translation>
    </message>
</context>
<context>
    <name>DayChart</name>
    <message>
        <source>日ごとの正解率と答えた数</source>
        <translation>Accuracy and answers per day</translation>
    </message>
    <message>
        <source>正解率</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>答えた数</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>%1: %2 問、正解率 %3%</source>
        <translation>%1: %2 answers, %3% right</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>no answers</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>InstrumentCatalogue</name>
    <message>
        <source>生のグランドピアノ</source>
        <translation>Acoustic Grand Piano</translation>
    </message>
    <message>
        <source>明るい生ピアノ</source>
        <translation>Bright Acoustic Piano</translation>
    </message>
    <message>
        <source>電気・グランドピアノ</source>
        <translation>Electric Grand Piano</translation>
    </message>
    <message>
        <source>ホンキー・トンク・ピアノ</source>
        <translation>Honky-tonk Piano</translation>
    </message>
    <message>
        <source>電気・ピアノ（DX系）</source>
        <translation>Electric Piano 1</translation>
    </message>
    <message>
        <source>電気・ピアノ（Rhodes系）</source>
        <translation>Electric Piano 2</translation>
    </message>
    <message>
        <source>ハープシコード（チェンバロ）</source>
        <translation>Harpsichord</translation>
    </message>
    <message>
        <source>クラビコード（ピアノの原形）</source>
        <translation>Clavi</translation>
    </message>
    <message>
        <source>チェレスタ（ピアノ製鉄琴）</source>
        <translation>Celesta</translation>
    </message>
    <message>
        <source>グロッケンシュピール（鉄琴）</source>
        <translation>Glockenspiel</translation>
    </message>
    <message>
        <source>オルゴール（Music Box）</source>
        <translation>Music Box</translation>
    </message>
    <message>
        <source>ビブラフォン（鉄琴の一種）</source>
        <translation>Vibraphone</translation>
    </message>
    <message>
        <source>マリンバ（木琴の一種）</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>シロフォン（木琴）</source>
        <translation>Xylophone</translation>
    </message>
    <message>
        <source>チューブラベル（音管式教会鐘の音）</source>
        <translation>Tubular Bells</translation>
    </message>
    <message>
        <source>ダルシマー（琴属の楽器）</source>
        <translation>Dulcimer</translation>
    </message>
    <message>
        <source>電気オルガン（ドローバー）</source>
        <translation>Drawbar Organ</translation>
    </message>
    <message>
        <source>電気オルガン（パーカッシブ）</source>
        <translation>Percussive Organ</translation>
    </message>
    <message>
        <source>電気オルガン（ロック）</source>
        <translation>Rock Organ</translation>
    </message>
    <message>
        <source>生の教会オルガン</source>
        <translation>Church Organ</translation>
    </message>
    <message>
        <source>生のリード・オルガン</source>
        <translation>Reed Organ</translation>
    </message>
    <message>
        <source>アコーディオン</source>
        <translation>Accordion</translation>
    </message>
    <message>
        <source>ハーモニカ</source>
        <translation>Harmonica</translation>
    </message>
    <message>
        <source>タンゴ・アコーディオン</source>
        <translation>Tango Accordion</translation>
    </message>
    <message>
        <source>生ギター（ナイロン）</source>
        <translation>Acoustic Guitar (nylon)</translation>
    </message>
    <message>
        <source>生ギター（スティール）</source>
        <translation>Acoustic Guitar (steel)</translation>
    </message>
    <message>
        <source>電気ギター（ジャズ）</source>
        <translation>Electric Guitar (jazz)</translation>
    </message>
    <message>
        <source>電気ギター（クリーン）</source>
        <translation>Electric Guitar (clean)</translation>
    </message>
    <message>
        <source>電気ギター（ミュート）</source>
        <translation>Electric Guitar (muted)</translation>
    </message>
    <message>
        <source>電気ギター（オーバードライブ）</source>
        <translation>Overdriven Guitar</translation>
    </message>
    <message>
        <source>電気ギター（ディストーション）</source>
        <translation>Distortion Guitar</translation>
    </message>
    <message>
        <source>ギター・共鳴音（ハーモニクス）</source>
        <translation>Guitar harmonics</translation>
    </message>
    <message>
        <source>生ベース（ウッドベース）</source>
        <translation>Acoustic Bass</translation>
    </message>
    <message>
        <source>電気ベースギター（フィンガー）</source>
        <translation>Electric Bass (finger)</translation>
    </message>
    <message>
        <source>電気ベースギター（ピック）</source>
        <translation>Electric Bass (pick)</translation>
    </message>
    <message>
        <source>電気ベースギター（フレットレス）</source>
        <translation>Fretless Bass</translation>
    </message>
    <message>
        <source>スラップベースギター１</source>
        <translation>Slap Bass 1</translation>
    </message>
    <message>
        <source>スラップベースギター２</source>
        <translation>Slap Bass 2</translation>
    </message>
    <message>
        <source>シンセ・ベース１</source>
        <translation>Synth Bass 1</translation>
    </message>
    <message>
        <source>シンセ・ベース２</source>
        <translation>Synth Bass 2</translation>
    </message>
    <message>
        <source>バイオリン（ボーイング）</source>
        <translation>Violin</translation>
    </message>
    <message>
        <source>ビオラ（ボーイング）</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>チェロ（ボーイング）</source>
        <translation>Cello</translation>
    </message>
    <message>
        <source>コントラバス（ボーイング）</source>
        <translation>Contrabass</translation>
    </message>
    <message>
        <source>トレモロ・ストリングス</source>
        <translation>Tremolo Strings</translation>
    </message>
    <message>
        <source>弦楽ピッチカート</source>
        <translation>Pizzicato Strings</translation>
    </message>
    <message>
        <source>オーケストラ・ハープ</source>
        <translation>Orchestral Harp</translation>
    </message>
    <message>
        <source>ティンパニー（洋太鼓）</source>
        <translation>Timpani</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音１</source>
        <translation>String Ensemble 1</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音２</source>
        <translation>String Ensemble 2</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音１</source>
        <translation>SynthStrings 1</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音２</source>
        <translation>SynthStrings 2</translation>
    </message>
    <message>
        <source>合唱（ボイス・アー）</source>
        <translation>Choir Aahs</translation>
    </message>
    <message>
        <source>人声（ボイス・ウー）</source>
        <translation>Voice Oohs</translation>
    </message>
    <message>
        <source>合成人声</source>
        <translation>Synth Voice</translation>
    </message>
    <message>
        <source>オーケストラ・ヒット</source>
        <translation>Orchestra Hit</translation>
    </message>
    <message>
        <source>トランペット</source>
        <translation>Trumpet</translation>
    </message>
    <message>
        <source>トロンボーン</source>
        <translation>Trombone</translation>
    </message>
    <message>
        <source>チューバ</source>
        <translation>Tuba</translation>
    </message>
    <message>
        <source>消音器付き・トランペット</source>
        <translation>Muted Trumpet</translation>
    </message>
    <message>
        <source>フレンチ・ホルン</source>
        <translation>French Horn</translation>
    </message>
    <message>
        <source>金管楽器・合奏</source>
        <translation>Brass Section</translation>
    </message>
    <message>
        <source>合成音・ブラス１</source>
        <translation>SynthBrass 1</translation>
    </message>
    <message>
        <source>合成音・ブラス２</source>
        <translation>SynthBrass 2</translation>
    </message>
    <message>
        <source>ソプラノサックス（Ｂ♭３）</source>
        <translation>Soprano Sax</translation>
    </message>
    <message>
        <source>アルトサックス（Ｅ♭３）</source>
        <translation>Alto Sax</translation>
    </message>
    <message>
        <source>テナーサックス（Ｂ♭２）</source>
        <translation>Tenor Sax</translation>
    </message>
    <message>
        <source>バリトンサックス（Ｅ♭２）</source>
        <translation>Baritone Sax</translation>
    </message>
    <message>
        <source>オーボエ</source>
        <translation>Oboe</translation>
    </message>
    <message>
        <source>イングリッシュ・ホルン</source>
        <translation>English Horn</translation>
    </message>
    <message>
        <source>バスーン</source>
        <translation>Bassoon</translation>
    </message>
    <message>
        <source>クラリネット</source>
        <translation>Clarinet</translation>
    </message>
    <message>
        <source>ピッコロ</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Flute</translation>
    </message>
    <message>
        <source>リコーダ（縦笛）</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>パン・フルート（葦製縦笛）</source>
        <translation>Pan Flute</translation>
    </message>
    <message>
        <source>ビンに息を吹き込む音</source>
        <translation>Blown Bottle</translation>
    </message>
    <message>
        <source>尺八</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <source>口笛</source>
        <translation>Whistle</translation>
    </message>
    <message>
        <source>オカリナ</source>
        <translation>Ocarina</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色１（矩形波）</source>
        <translation>Lead 1 (square)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色２（鋸歯状波）</source>
        <translation>Lead 2 (sawtooth)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色３（蒸気オルガン）</source>
        <translation>Lead 3 (calliope)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色４（chiff）</source>
        <translation>Lead 4 (chiff)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色５（charang）</source>
        <translation>Lead 5 (charang)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色６（Voice）</source>
        <translation>Lead 6 (voice)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色７（５度）</source>
        <translation>Lead 7 (fifths)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色８（ベース+リード）</source>
        <translation>Lead 8 (bass + lead)</translation>
    </message>
    <message>
        <source>シンセ・多声音色１（new age）</source>
        <translation>Pad 1 (new age)</translation>
    </message>
    <message>
        <source>シンセ・多声音色２（Warm）</source>
        <translation>Pad 2 (warm)</translation>
    </message>
    <message>
        <source>シンセ・多声音色３（ポリシンセ）</source>
        <translation>Pad 3 (polysynth)</translation>
    </message>
    <message>
        <source>シンセ・多声音色４（人声）</source>
        <translation>Pad 4 (choir)</translation>
    </message>
    <message>
        <source>シンセ・多声音色５（bowed）</source>
        <translation>Pad 5 (bowed)</translation>
    </message>
    <message>
        <source>シンセ・多声音色６（メタリック）</source>
        <translation>Pad 6 (metallic)</translation>
    </message>
    <message>
        <source>シンセ・多声音色７（halo）</source>
        <translation>Pad 7 (halo)</translation>
    </message>
    <message>
        <source>シンセ・多声音色８（スウィープ）</source>
        <translation>Pad 8 (sweep)</translation>
    </message>
    <message>
        <source>シンセ・効果音色１（氷雨）</source>
        <translation>FX 1 (rain)</translation>
    </message>
    <message>
        <source>シンセ・効果音色２（サウンドトラック）</source>
        <translation>FX 2 (soundtrack)</translation>
    </message>
    <message>
        <source>シンセ・効果音色３（クリスタル）</source>
        <translation>FX 3 (crystal)</translation>
    </message>
    <message>
        <source>シンセ・効果音色４（アトモスフィア）</source>
        <translation>FX 4 (atmosphere)</translation>
    </message>
    <message>
        <source>シンセ・効果音色５（ブライトネス）</source>
        <translation>FX 5 (brightness)</translation>
    </message>
    <message>
        <source>シンセ・効果音色６（ゴブリン）</source>
        <translation>FX 6 (goblins)</translation>
    </message>
    <message>
        <source>シンセ・効果音色７（エコー）</source>
        <translation>FX 7 (echoes)</translation>
    </message>
    <message>
        <source>シンセ・効果音色８（ＳＦ）</source>
        <translation>FX 8 (sci-fi)</translation>
    </message>
    <message>
        <source>シタール（北インドの撥弦楽器）</source>
        <translation>Sitar</translation>
    </message>
    <message>
        <source>バンジョー（アフリカ起源の撥弦楽器）</source>
        <translation>Banjo</translation>
    </message>
    <message>
        <source>三味線</source>
        <translation>Shamisen</translation>
    </message>
    <message>
        <source>琴（１３弦の撥弦楽器）</source>
        <translation>Koto</translation>
    </message>
    <message>
        <source>カリンバ（アフリカの打楽器）</source>
        <translation>Kalimba</translation>
    </message>
    <message>
        <source>バグ・パイプ</source>
        <translation>Bag pipe</translation>
    </message>
    <message>
        <source>フィドル（バイオリンの遠い祖先）</source>
        <translation>Fiddle</translation>
    </message>
    <message>
        <source>シャナイ（インドのリード管楽器）</source>
        <translation>Shanai</translation>
    </message>
    <message>
        <source>ティンカ・ベル</source>
        <translation>Tinkle Bell</translation>
    </message>
    <message>
        <source>アゴゴ（ラテン系の打楽器）</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <source>スティールドラム（ラテン系の民族楽器）</source>
        <translation>Steel Drums</translation>
    </message>
    <message>
        <source>ウッド・ブロック（木製の打楽器）</source>
        <translation>Woodblock</translation>
    </message>
    <message>
        <source>和太鼓</source>
        <translation>Taiko Drum</translation>
    </message>
    <message>
        <source>メロディック・タム</source>
        <translation>Melodic Tom</translation>
    </message>
    <message>
        <source>シンセ・ドラム</source>
        <translation>Synth Drum</translation>
    </message>
    <message>
        <source>リバース・シンバル</source>
        <translation>Reverse Cymbal</translation>
    </message>
    <message>
        <source>ギター・フレット・ノイズ</source>
        <translation>Guitar Fret Noise</translation>
    </message>
    <message>
        <source>ブレス・ノイズ（吹き込み音）</source>
        <translation>Breath Noise</translation>
    </message>
    <message>
        <source>海辺</source>
        <translation>Seashore</translation>
    </message>
    <message>
        <source>鳥のさえずり</source>
        <translation>Bird Tweet</translation>
    </message>
    <message>
        <source>電話のベル</source>
        <translation>Telephone Ring</translation>
    </message>
    <message>
        <source>ヘリコプター</source>
        <translation>Helicopter</translation>
    </message>
    <message>
        <source>拍手喝采</source>
        <translation>Applause</translation>
    </message>
    <message>
        <source>ガン・ショット（拳銃の発射音）</source>
        <translation>Gunshot</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
</context>
<context>
    <name>MasteredChart</name>
    <message>
        <source>日ごとの習得した音の数</source>
        <translation>Notes mastered by day</translation>
    </message>
    <message>
        <source>習得した音</source>
        <translation>Notes mastered</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>練習なし</source>
        <translation>no practice</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>NoteNames</name>
    <message>
        <source>ド</source>
        <translation>C</translation>
    </message>
    <message>
        <source>ド#</source>
        <translation>C♯</translation>
    </message>
    <message>
        <source>レ</source>
        <translation>D</translation>
    </message>
    <message>
        <source>レ#</source>
        <translation>D♯</translation>
    </message>
    <message>
        <source>ミ</source>
        <translation>E</translation>
    </message>
    <message>
        <source>ファ</source>
        <translation>F</translation>
    </message>
    <message>
        <source>ファ#</source>
        <translation>F♯</translation>
    </message>
    <message>
        <source>ソ</source>
        <translation>G</translation>
    </message>
    <message>
        <source>ソ#</source>
        <translation>G♯</translation>
    </message>
    <message>
        <source>ラ</source>
        <translation>A</translation>
    </message>
    <message>
        <source>ラ#</source>
        <translation>A♯</translation>
    </message>
    <message>
        <source>シ</source>
        <translation>B</translation>
    </message>
    <message>
        <source>上のド</source>
        <translation>high C</translation>
    </message>
</context>
<context>
    <name>ProgressHost</name>
    <message>
        <source>ほかのプログラムが記録のファイルを使っています。そのプログラムを閉じてから、もう一度お試しください。</source>
        <translation>Another program is using the history file. Close that program and try again.</translation>
    </message>
    <message>
        <source>記録のファイルが壊れていました (%1 に移しました)。</source>
        <translation>The history file was damaged (it was moved to %1).</translation>
    </message>
    <message>
        <source>記録を読めませんでした (%1)。</source>
        <translation>The history could not be read (%1).</translation>
    </message>
    <message>
        <source>記録のファイルそのものには書き出せません。別のファイルを選んでください。</source>
        <translation>The history file itself cannot be the target. Choose another file.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Velmora の成績</source>
        <translation>Velmora progress</translation>
    </message>
    <message>
        <source>この回(&amp;R)</source>
        <translation>This &amp;run</translation>
    </message>
    <message>
        <source>保存した記録すべて(&amp;A)</source>
        <translation>&amp;All kept history</translation>
    </message>
    <message>
        <source>取り違え (縦: 問題の音、横: 答えた音)</source>
        <translation>Confusions (rows: the question&apos;s note, columns: the note answered)</translation>
    </message>
    <message>
        <source>この端末に成績を保存する(&amp;K)</source>
        <translation>&amp;Keep my progress on this computer</translation>
    </message>
    <message>
        <source>苦手な音を多めに出題する(&amp;W)</source>
        <translation>Drill my &amp;weak notes</translation>
    </message>
    <message>
        <source>最近まちがえた音や、まだ出ていない音が「変更」で出やすくなります。</source>
        <translation>Change asks the notes you recently got wrong, or have not had yet, more often.</translation>
    </message>
    <message>
        <source>CSV に書き出す(&amp;E)…</source>
        <translation>&amp;Export CSV…</translation>
    </message>
    <message>
        <source>記録を削除(&amp;D)…</source>
        <translation>&amp;Delete history…</translation>
    </message>
    <message>
        <source>保存した記録をすべて削除しますか？ 元には戻せません。</source>
        <translation>Delete all the kept history? This cannot be undone.</translation>
    </message>
    <message>
        <source>削除する(&amp;Y)</source>
        <translation>&amp;Yes, delete</translation>
    </message>
    <message>
        <source>やめる(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>答えた数: %1</source>
        <translation>Answers: %1</translation>
    </message>
    <message>
        <source>答えた数: %1 (ほかに音の高さのない楽器で %2)</source>
        <translation>Answers: %1 (and %2 on instruments without a definite pitch)</translation>
    </message>
    <message>
        <source>正解率: %1%</source>
        <translation>Accuracy: %1%</translation>
    </message>
    <message>
        <source>正解率: —</source>
        <translation>Accuracy: —</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: %1% (%2 問)</source>
        <translation>Without trying keys: %1% (%2 answers)</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: —</source>
        <translation>Without trying keys: —</translation>
    </message>
    <message>
        <source>1 つ目に鳴らした鍵盤で答えた問題の正解率。鍵盤を次々に試して合わせても上がりません。</source>
        <translation>The accuracy of the answers given on the first key sounded. Trying key after key until one matches does not raise it.</translation>
    </message>
    <message>
        <source>平均のずれ: %1 半音</source>
        <translation>Mean error: %1 semitones</translation>
    </message>
    <message>
        <source>平均のずれ: —</source>
        <translation>Mean error: —</translation>
    </message>
    <message>
        <source>答えるまで (中央値): %1 秒</source>
        <translation>Time to answer (median): %1 s</translation>
    </message>
    <message>
        <source>答えるまで (中央値): —</source>
        <translation>Time to answer (median): —</translation>
    </message>
    <message>
        <source>答えをこの端末に保存します。</source>
        <translation>Your answers are kept on this computer.</translation>
    </message>
    <message>
        <source>これからの答えは保存しません (保存済みの記録は残ります)。</source>
        <translation>Answers from now on are not kept (the kept history stays).</translation>
    </message>
    <message>
        <source>CSV に書き出す</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Exported: %1</translation>
    </message>
    <message>
        <source>書き出せませんでした: %1</source>
        <translation>Could not export: %1</translation>
    </message>
    <message>
        <source>保存した記録を削除しました。</source>
        <translation>The kept history is deleted.</translation>
    </message>
    <message>
        <source>削除できませんでした: %1</source>
        <translation>Could not delete: %1</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2%</translation>
    </message>
    <message>
        <source>「変更」で出る割合: %1</source>
        <translation>Chance of each note at the next Change: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>ホームフォルダーがないため、記録はこの回の間だけ残ります。</source>
        <translation>There is no home folder, so answers are kept for this run only.</translation>
    </message>
    <message>
        <source>答えるたびに %1 に記録します。切っても記録は消えません。</source>
        <translation>Each answer is stored in %1. Turning this off deletes nothing.</translation>
    </message>
    <message>
        <source>置き換える(&amp;O)</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>%1 はもうあります。置き換えますか？</source>
        <translation>%1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>書き出しています…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>削除しています…</source>
        <translation>Deleting…</translation>
    </message>
    <message>
        <source>まだ保存できていない答え: %1 (ファイルが使えるようになりしだい保存します。ゲームを終えるまでに保存できなければ失われます)</source>
        <translation>Answers not stored yet: %1 (stored as soon as the file can be used; lost if that has not happened by the end of the game)</translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>トレーナー(&amp;T)</source>
        <translation>&amp;Trainer</translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ディスクの割り当てを使い切りました</source>
        <translation>the disk quota is used up</translation>
    </message>
    <message>
        <source>そのフォルダーまたはファイルがありません</source>
        <translation>no such folder or file</translation>
    </message>
    <message>
        <source>パスの途中にフォルダーでないものがあります</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>それはフォルダーです</source>
        <translation>that is a folder</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました</source>
        <translation>the disk could not be read or written</translation>
    </message>
    <message>
        <source>システムのエラー (%1)</source>
        <translation>system error (%1)</translation>
    </message>
</context>
<context>
    <name>TestChart</name>
    <message>
        <source>テストの正解率 (フィードバックなし)</source>
        <translation>Tests, right (no feedback)</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>当て推量 (12 音から)</source>
        <translation>Guessing (of 12)</translation>
    </message>
    <message>
        <source>当て推量 (出題中の音から)</source>
        <translation>Guessing (of the notes in play)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解 (%4)、当て推量なら %5 (12 音から) か %6 (出題中の %7 音から)</source>
        <translation>%1: %2 of %3 right (%4); guessing scores %5 (of 12) or %6 (of the %7 notes in play)</translation>
    </message>
    <message>
        <source>テストなし</source>
        <translation>no tests</translation>
    </message>
    <message>
        <source>、</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>TrainerViews</name>
    <message>
        <source>音</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>直近 %1 回の正答率 (時間内)</source>
        <translation>Right in time, last %1</translation>
    </message>
    <message>
        <source>答えるまで (中央値)</source>
        <translation>Median answer time</translation>
    </message>
    <message>
        <source>楽器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>練習</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>楽器ごとの正解 (時間内)</source>
        <translation>Right in time per instrument</translation>
    </message>
    <message>
        <source>レベル %1 (出題中の音: %2)</source>
        <translation>Level %1 (%2 notes in play)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>Mastered %1 of 12</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Next note to come: %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>All 12 notes are in play</translation>
    </message>
    <message>
        <source>%1 (%2 回)</source>
        <translation>%1 (%2 answers)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 / %2 (%3)</source>
        <translation>%1 of %2 (%3)</translation>
    </message>
</context>
<context>
    <name>TrainerWindow</name>
    <message>
        <source>Velmora のトレーナー</source>
        <translation>Velmora trainer</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>直近 20 回の正答率</source>
        <translation>Right in the last 20</translation>
    </message>
    <message>
        <source>答えるまで（中央値）</source>
        <translation>Median answer time</translation>
    </message>
    <message>
        <source>出題の重み</source>
        <translation>Share of the draw</translation>
    </message>
    <message>
        <source>テストを受ける(&amp;T)</source>
        <translation>Take a &amp;test</translation>
    </message>
    <message>
        <source>レベル %1（出題中の音: %2）</source>
        <translation>Level %1 (%2 notes in play)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>Mastered %1 of 12</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Next note to come: %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>All 12 notes are in play</translation>
    </message>
    <message>
        <source>この段階の基準を満たした練習: %1 / %2（別の日か 1 時間以上あけて）</source>
        <translation>Practice sessions meeting this level&apos;s goal: %1 of %2 (on different days or an hour apart)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1（%2 回）</source>
        <translation>%1 (%2 answers)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解</source>
        <translation>%1: %2 of %3 right</translation>
    </message>
    <message>
        <source>%1（テスト）</source>
        <translation>%1 (test)</translation>
    </message>
    <message>
        <source>音色ごとの正答: まだありません</source>
        <translation>Right per instrument: none yet</translation>
    </message>
    <message>
        <source>音色ごとの正答:
%1</source>
        <translation>Right per instrument:
%1</translation>
    </message>
    <message>
        <source>テスト: まだありません</source>
        <translation>Tests: none yet</translation>
    </message>
    <message>
        <source>テスト:
%1</source>
        <translation>Tests:
%1</translation>
    </message>
    <message>
        <source>テスト中: 答えを記録しました</source>
        <translation>Test: answer recorded</translation>
    </message>
    <message>
        <source>答えがありませんでした。正しくは %1</source>
        <translation>No answer. It was %1</translation>
    </message>
    <message>
        <source>時間切れの後の答え（数えません）: 正しくは %1、押したのは %2</source>
        <translation>Too late (not counted): it was %1, you pressed %2</translation>
    </message>
    <message>
        <source>正解！ %1</source>
        <translation>Right! %1</translation>
    </message>
    <message>
        <source>不正解: 正しくは %1、押したのは %2</source>
        <translation>Wrong: it was %1, you pressed %2</translation>
    </message>
    <message>
        <source>早押し %1 回（答えには数えません）</source>
        <translation>Pressed early %1 times (not counted as answers)</translation>
    </message>
    <message>
        <source>テストをやめる(&amp;S)</source>
        <translation>&amp;Stop the test</translation>
    </message>
    <message>
        <source>練習をやめる(&amp;S)</source>
        <translation>&amp;Stop practising</translation>
    </message>
    <message>
        <source>練習を始める(&amp;S)</source>
        <translation>&amp;Start practising</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>日ごとの習得: まだありません</source>
        <translation>Mastered by day: none yet</translation>
    </message>
    <message>
        <source>日ごとの習得: %1</source>
        <translation>Mastered by day: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>ピアノで出題</source>
        <translation>Questions on the piano</translation>
    </message>
    <message>
        <source>いろいろな楽器で出題</source>
        <translation>Questions on varied instruments</translation>
    </message>
    <message>
        <source>12 音すべて(&amp;A)</source>
        <translation>&amp;All twelve</translation>
    </message>
    <message>
        <source>最初に出題する音（2 音以上、最初の練習の前に選べます）</source>
        <translation>First notes asked (two or more, chosen before the first practice)</translation>
    </message>
    <message>
        <source>最初に出題した音</source>
        <translation>First notes asked</translation>
    </message>
    <message>
        <source>問題の音が鳴らなかったので、その問題は数えずにもう一度出します</source>
        <translation>The question did not sound: it is not counted and will be asked again</translation>
    </message>
    <message>
        <source>音が出ません（音のエンジンか音の出力がありません）。何も数えません</source>
        <translation>No sound (the sound engine or the audio output is missing): nothing is counted</translation>
    </message>
    <message>
        <source>音のサーバーがありません。戻るまで練習を止めています</source>
        <translation>The sound server is gone: the practice waits until it is back</translation>
    </message>
    <message>
        <source>音の準備ができるまで待っています</source>
        <translation>Waiting for the sound to be ready</translation>
    </message>
    <message>
        <source>音が戻りました。新しいマスキング音から続けます</source>
        <translation>The sound is back: the practice goes on after a new masking sound</translation>
    </message>
    <message>
        <source>記録を読み込んでいます…</source>
        <translation>Reading the history…</translation>
    </message>
    <message>
        <source>テストの時期です</source>
        <translation>A test is due</translation>
    </message>
    <message>
        <source>練習に使っていない楽器が残っていないので、練習した楽器でテストしています</source>
        <translation>No instrument is left that training has not used, so this test is on one you trained on</translation>
    </message>
    <message>
        <source>%1 / %2 正解（%3）。当て推量なら 12 音から %4、出題中の %5 音から %6。当て推量でここまで取れる確率 %7 / %8</source>
        <translation>%1 of %2 right (%3); guessing among the 12 keys scores %4, among the %5 notes in play %6; chance of scoring as well by guessing %7 / %8</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>正解！</source>
        <translation>Correct!</translation>
    </message>
    <message>
        <source>もっと高音です</source>
        <translation>Higher: the question is above your key</translation>
    </message>
    <message>
        <source>もっと低音です</source>
        <translation>Lower: the question is below your key</translation>
    </message>
</context>
</TS>
