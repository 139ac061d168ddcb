<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ja">
<context>
    <name>AccuracyChart</name>
    <message>
        <source>音ごとの正解率</source>
        <translation>Trefferquote je Ton</translation>
    </message>
    <message>
        <source>正解</source>
        <translation>Richtig</translation>
    </message>
    <message>
        <source>不正解</source>
        <translation>Falsch</translation>
    </message>
    <message>
        <source>%1: 答えなし</source>
        <translation>%1: keine Antworten</translation>
    </message>
    <message>
        <source>%1: %2 問中 %3 問正解 (%4%)</source>
        <translation>%1: %3 von %2 richtig (%4 %)</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>keine Antworten</translation>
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
        <translation>So wird gespielt

Spielen lässt den Ton der Frage erklingen.
Drück eine Taste der Klaviatur: Sie klingt, solange du sie hältst, und ihr Ton ist deine Antwort.
Prüfen sagt dir, ob deine Antwort stimmt.
Neu stellt dir eine neue Frage.

Die obere Liste wählt das Instrument der Frage, die untere das der Klaviatur.
Mit Zufällig hat jede Frage ihr eigenes Instrument.

Auch die Buchstabentasten drücken die Klaviatur (wenn kein Eingabefeld einer Liste gewählt ist):
&#x3000; W E &#x3000; T Y U
&#x3000;A S D F G H J K
A = C (MIDI 60) … K = hohes C (MIDI 72)

Auch ein MIDI-Keyboard drückt die Tasten:
C bis hohes C (MIDI 60 bis 72) sind die Tasten des Bildes, die anderen Tasten klingen nur.
Solange der Ton der Frage klingt (die Sekunde nach Spielen),
klingen MIDI-Tasten nicht und geben keine Antwort.
Ebenso, solange das Ergebnis oder diese Hilfe offen ist.

F2 öffnet das Fortschrittsfenster (Trefferquote je Ton, verwechselte Töne, Tag für Tag).
Nur wenn du dort „Fortschritt auf diesem Computer speichern“ ankreuzt,
werden deine Antworten gespeichert, in %1
(die Einstellung in %2).
„Verlauf löschen“ löscht dort, was gespeichert wurde.</translation>
    </message>
    <message>
        <source>(ホームフォルダーがないため、この回の間だけ)</source>
        <translation>(nirgends: Es gibt keinen Home-Ordner, also nur für diese Runde)</translation>
    </message>
    <message>
        <source>音について

標準の音源 (FluidR3_GM) には、名前と違う高さで鳴る音や鳴らない音があります
(ドローバー・オルガンは 2 オクターブ低く、コントラバスは C4 から上が鳴りません)。
その音だけは、小さな音源 TimGM6mb の同じ楽器か、同じ仲間の近い楽器で鳴らします。
リストには選んだ楽器の名前がそのまま出ます。
--soundfont で選んだ音源は、そのまま鳴ります。</source>
        <translation>Zum Klang

Der Standard-Soundfont (FluidR3_GM) spielt manche Töne in einer anderen Tonhöhe, als sie heißen, oder gar nicht
(die Zugriegelorgel zwei Oktaven zu tief, den Kontrabass ab C4 stumm).
Nur diese Töne spielt dasselbe Instrument des kleinen Soundfonts TimGM6mb oder ein nahes Instrument derselben Familie.
Die Listen zeigen weiter das Instrument, das du gewählt hast.
Ein mit --soundfont gewählter Soundfont spielt, wie er ist.</translation>
    </message>
</context>
<context>
    <name>CVelmoraDlg</name>
    <message>
        <source>終了</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Spielen</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Prüfen</translation>
    </message>
</context>
<context>
    <name>ConfusionGrid</name>
    <message>
        <source>取り違えの表</source>
        <translation>Verwechslungen</translation>
    </message>
    <message>
        <source>問題 %1、答え %2: %3 回 (%1 の答えの %4%)</source>
        <translation>Frage %1, Antwort %2: %3-mal (%4 % der Antworten auf %1)</translation>
    </message>
    <message>
        <source>問題 %1、答え %2: なし</source>
        <translation>Frage %1, Antwort %2: nie</translation>
    </message>
</context>
<context>
    <name>DayChart</name>
    <message>
        <source>日ごとの正解率と答えた数</source>
        <translation>Tag für Tag</translation>
    </message>
    <message>
        <source>正解率</source>
        <translation>Treffer</translation>
    </message>
    <message>
        <source>答えた数</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <source>%1: %2 問、正解率 %3%</source>
        <translation>%1: %2 Antworten, %3 % richtig</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>keine Antworten</translation>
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
        <translation>Akustischer Flügel</translation>
    </message>
    <message>
        <source>明るい生ピアノ</source>
        <translation>Heller Flügel</translation>
    </message>
    <message>
        <source>電気・グランドピアノ</source>
        <translation>Elektrischer Flügel</translation>
    </message>
    <message>
        <source>ホンキー・トンク・ピアノ</source>
        <translation>Honky-Tonk-Klavier</translation>
    </message>
    <message>
        <source>電気・ピアノ（DX系）</source>
        <translation>E-Piano 1</translation>
    </message>
    <message>
        <source>電気・ピアノ（Rhodes系）</source>
        <translation>E-Piano 2</translation>
    </message>
    <message>
        <source>ハープシコード（チェンバロ）</source>
        <translation>Cembalo</translation>
    </message>
    <message>
        <source>クラビコード（ピアノの原形）</source>
        <translation>Clavinet</translation>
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
        <translation>Spieluhr</translation>
    </message>
    <message>
        <source>ビブラフォン（鉄琴の一種）</source>
        <translation>Vibraphon</translation>
    </message>
    <message>
        <source>マリンバ（木琴の一種）</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>シロフォン（木琴）</source>
        <translation>Xylophon</translation>
    </message>
    <message>
        <source>チューブラベル（音管式教会鐘の音）</source>
        <translation>Röhrenglocken</translation>
    </message>
    <message>
        <source>ダルシマー（琴属の楽器）</source>
        <translation>Hackbrett</translation>
    </message>
    <message>
        <source>電気オルガン（ドローバー）</source>
        <translation>Zugriegelorgel</translation>
    </message>
    <message>
        <source>電気オルガン（パーカッシブ）</source>
        <translation>Perkussive Orgel</translation>
    </message>
    <message>
        <source>電気オルガン（ロック）</source>
        <translation>Rockorgel</translation>
    </message>
    <message>
        <source>生の教会オルガン</source>
        <translation>Kirchenorgel</translation>
    </message>
    <message>
        <source>生のリード・オルガン</source>
        <translation>Harmonium</translation>
    </message>
    <message>
        <source>アコーディオン</source>
        <translation>Akkordeon</translation>
    </message>
    <message>
        <source>ハーモニカ</source>
        <translation>Mundharmonika</translation>
    </message>
    <message>
        <source>タンゴ・アコーディオン</source>
        <translation>Tango-Akkordeon</translation>
    </message>
    <message>
        <source>生ギター（ナイロン）</source>
        <translation>Akustische Gitarre (Nylon)</translation>
    </message>
    <message>
        <source>生ギター（スティール）</source>
        <translation>Akustische Gitarre (Stahl)</translation>
    </message>
    <message>
        <source>電気ギター（ジャズ）</source>
        <translation>E-Gitarre (Jazz)</translation>
    </message>
    <message>
        <source>電気ギター（クリーン）</source>
        <translation>E-Gitarre (clean)</translation>
    </message>
    <message>
        <source>電気ギター（ミュート）</source>
        <translation>E-Gitarre (gedämpft)</translation>
    </message>
    <message>
        <source>電気ギター（オーバードライブ）</source>
        <translation>Übersteuerte Gitarre</translation>
    </message>
    <message>
        <source>電気ギター（ディストーション）</source>
        <translation>Verzerrte Gitarre</translation>
    </message>
    <message>
        <source>ギター・共鳴音（ハーモニクス）</source>
        <translation>Gitarren-Flageolett</translation>
    </message>
    <message>
        <source>生ベース（ウッドベース）</source>
        <translation>Akustischer Bass</translation>
    </message>
    <message>
        <source>電気ベースギター（フィンガー）</source>
        <translation>E-Bass (Finger)</translation>
    </message>
    <message>
        <source>電気ベースギター（ピック）</source>
        <translation>E-Bass (Plektrum)</translation>
    </message>
    <message>
        <source>電気ベースギター（フレットレス）</source>
        <translation>Bundloser Bass</translation>
    </message>
    <message>
        <source>スラップベースギター１</source>
        <translation>Slap-Bass 1</translation>
    </message>
    <message>
        <source>スラップベースギター２</source>
        <translation>Slap-Bass 2</translation>
    </message>
    <message>
        <source>シンセ・ベース１</source>
        <translation>Synth-Bass 1</translation>
    </message>
    <message>
        <source>シンセ・ベース２</source>
        <translation>Synth-Bass 2</translation>
    </message>
    <message>
        <source>バイオリン（ボーイング）</source>
        <translation>Violine</translation>
    </message>
    <message>
        <source>ビオラ（ボーイング）</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>チェロ（ボーイング）</source>
        <translation>Violoncello</translation>
    </message>
    <message>
        <source>コントラバス（ボーイング）</source>
        <translation>Kontrabass</translation>
    </message>
    <message>
        <source>トレモロ・ストリングス</source>
        <translation>Streicher-Tremolo</translation>
    </message>
    <message>
        <source>弦楽ピッチカート</source>
        <translation>Streicher-Pizzicato</translation>
    </message>
    <message>
        <source>オーケストラ・ハープ</source>
        <translation>Orchesterharfe</translation>
    </message>
    <message>
        <source>ティンパニー（洋太鼓）</source>
        <translation>Pauken</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音１</source>
        <translation>Streichensemble 1</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音２</source>
        <translation>Streichensemble 2</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音１</source>
        <translation>Synth-Streicher 1</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音２</source>
        <translation>Synth-Streicher 2</translation>
    </message>
    <message>
        <source>合唱（ボイス・アー）</source>
        <translation>Chor „Aah“</translation>
    </message>
    <message>
        <source>人声（ボイス・ウー）</source>
        <translation>Stimme „Ooh“</translation>
    </message>
    <message>
        <source>合成人声</source>
        <translation>Synth-Stimme</translation>
    </message>
    <message>
        <source>オーケストラ・ヒット</source>
        <translation>Orchesterschlag</translation>
    </message>
    <message>
        <source>トランペット</source>
        <translation>Trompete</translation>
    </message>
    <message>
        <source>トロンボーン</source>
        <translation>Posaune</translation>
    </message>
    <message>
        <source>チューバ</source>
        <translation>Tuba</translation>
    </message>
    <message>
        <source>消音器付き・トランペット</source>
        <translation>Gedämpfte Trompete</translation>
    </message>
    <message>
        <source>フレンチ・ホルン</source>
        <translation>Waldhorn</translation>
    </message>
    <message>
        <source>金管楽器・合奏</source>
        <translation>Blechbläsersatz</translation>
    </message>
    <message>
        <source>合成音・ブラス１</source>
        <translation>Synth-Blechbläser 1</translation>
    </message>
    <message>
        <source>合成音・ブラス２</source>
        <translation>Synth-Blechbläser 2</translation>
    </message>
    <message>
        <source>ソプラノサックス（Ｂ♭３）</source>
        <translation>Sopransaxophon</translation>
    </message>
    <message>
        <source>アルトサックス（Ｅ♭３）</source>
        <translation>Altsaxophon</translation>
    </message>
    <message>
        <source>テナーサックス（Ｂ♭２）</source>
        <translation>Tenorsaxophon</translation>
    </message>
    <message>
        <source>バリトンサックス（Ｅ♭２）</source>
        <translation>Baritonsaxophon</translation>
    </message>
    <message>
        <source>オーボエ</source>
        <translation>Oboe</translation>
    </message>
    <message>
        <source>イングリッシュ・ホルン</source>
        <translation>Englischhorn</translation>
    </message>
    <message>
        <source>バスーン</source>
        <translation>Fagott</translation>
    </message>
    <message>
        <source>クラリネット</source>
        <translation>Klarinette</translation>
    </message>
    <message>
        <source>ピッコロ</source>
        <translation>Piccoloflöte</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Querflöte</translation>
    </message>
    <message>
        <source>リコーダ（縦笛）</source>
        <translation>Blockflöte</translation>
    </message>
    <message>
        <source>パン・フルート（葦製縦笛）</source>
        <translation>Panflöte</translation>
    </message>
    <message>
        <source>ビンに息を吹き込む音</source>
        <translation>Flaschenblasen</translation>
    </message>
    <message>
        <source>尺八</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <source>口笛</source>
        <translation>Pfeifen</translation>
    </message>
    <message>
        <source>オカリナ</source>
        <translation>Okarina</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色１（矩形波）</source>
        <translation>Lead 1 (Rechteck)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色２（鋸歯状波）</source>
        <translation>Lead 2 (Sägezahn)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色３（蒸気オルガン）</source>
        <translation>Lead 3 (Calliope)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色４（chiff）</source>
        <translation>Lead 4 (Chiff)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色５（charang）</source>
        <translation>Lead 5 (Charang)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色６（Voice）</source>
        <translation>Lead 6 (Stimme)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色７（５度）</source>
        <translation>Lead 7 (Quinten)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色８（ベース+リード）</source>
        <translation>Lead 8 (Bass + Lead)</translation>
    </message>
    <message>
        <source>シンセ・多声音色１（new age）</source>
        <translation>Pad 1 (New Age)</translation>
    </message>
    <message>
        <source>シンセ・多声音色２（Warm）</source>
        <translation>Pad 2 (warm)</translation>
    </message>
    <message>
        <source>シンセ・多声音色３（ポリシンセ）</source>
        <translation>Pad 3 (Polysynth)</translation>
    </message>
    <message>
        <source>シンセ・多声音色４（人声）</source>
        <translation>Pad 4 (Chor)</translation>
    </message>
    <message>
        <source>シンセ・多声音色５（bowed）</source>
        <translation>Pad 5 (gestrichen)</translation>
    </message>
    <message>
        <source>シンセ・多声音色６（メタリック）</source>
        <translation>Pad 6 (metallisch)</translation>
    </message>
    <message>
        <source>シンセ・多声音色７（halo）</source>
        <translation>Pad 7 (Halo)</translation>
    </message>
    <message>
        <source>シンセ・多声音色８（スウィープ）</source>
        <translation>Pad 8 (Sweep)</translation>
    </message>
    <message>
        <source>シンセ・効果音色１（氷雨）</source>
        <translation>FX 1 (Regen)</translation>
    </message>
    <message>
        <source>シンセ・効果音色２（サウンドトラック）</source>
        <translation>FX 2 (Soundtrack)</translation>
    </message>
    <message>
        <source>シンセ・効果音色３（クリスタル）</source>
        <translation>FX 3 (Kristall)</translation>
    </message>
    <message>
        <source>シンセ・効果音色４（アトモスフィア）</source>
        <translation>FX 4 (Atmosphäre)</translation>
    </message>
    <message>
        <source>シンセ・効果音色５（ブライトネス）</source>
        <translation>FX 5 (Helligkeit)</translation>
    </message>
    <message>
        <source>シンセ・効果音色６（ゴブリン）</source>
        <translation>FX 6 (Kobolde)</translation>
    </message>
    <message>
        <source>シンセ・効果音色７（エコー）</source>
        <translation>FX 7 (Echos)</translation>
    </message>
    <message>
        <source>シンセ・効果音色８（ＳＦ）</source>
        <translation>FX 8 (Sci-Fi)</translation>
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
        <translation>Dudelsack</translation>
    </message>
    <message>
        <source>フィドル（バイオリンの遠い祖先）</source>
        <translation>Fiedel</translation>
    </message>
    <message>
        <source>シャナイ（インドのリード管楽器）</source>
        <translation>Shehnai</translation>
    </message>
    <message>
        <source>ティンカ・ベル</source>
        <translation>Glöckchen</translation>
    </message>
    <message>
        <source>アゴゴ（ラテン系の打楽器）</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <source>スティールドラム（ラテン系の民族楽器）</source>
        <translation>Steeldrums</translation>
    </message>
    <message>
        <source>ウッド・ブロック（木製の打楽器）</source>
        <translation>Holzblock</translation>
    </message>
    <message>
        <source>和太鼓</source>
        <translation>Taiko-Trommel</translation>
    </message>
    <message>
        <source>メロディック・タム</source>
        <translation>Melodisches Tom</translation>
    </message>
    <message>
        <source>シンセ・ドラム</source>
        <translation>Synth-Trommel</translation>
    </message>
    <message>
        <source>リバース・シンバル</source>
        <translation>Rückwärts-Becken</translation>
    </message>
    <message>
        <source>ギター・フレット・ノイズ</source>
        <translation>Gitarren-Griffgeräusch</translation>
    </message>
    <message>
        <source>ブレス・ノイズ（吹き込み音）</source>
        <translation>Atemgeräusch</translation>
    </message>
    <message>
        <source>海辺</source>
        <translation>Meeresrauschen</translation>
    </message>
    <message>
        <source>鳥のさえずり</source>
        <translation>Vogelgezwitscher</translation>
    </message>
    <message>
        <source>電話のベル</source>
        <translation>Telefonklingeln</translation>
    </message>
    <message>
        <source>ヘリコプター</source>
        <translation>Hubschrauber</translation>
    </message>
    <message>
        <source>拍手喝采</source>
        <translation>Applaus</translation>
    </message>
    <message>
        <source>ガン・ショット（拳銃の発射音）</source>
        <translation>Schuss</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Zufällig</translation>
    </message>
</context>
<context>
    <name>MasteredChart</name>
    <message>
        <source>日ごとの習得した音の数</source>
        <translation>Beherrschte Töne je Tag</translation>
    </message>
    <message>
        <source>習得した音</source>
        <translation>Beherrschte Töne</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>練習なし</source>
        <translation>kein Üben</translation>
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
        <translation>Cis</translation>
    </message>
    <message>
        <source>レ</source>
        <translation>D</translation>
    </message>
    <message>
        <source>レ#</source>
        <translation>Dis</translation>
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
        <translation>Fis</translation>
    </message>
    <message>
        <source>ソ</source>
        <translation>G</translation>
    </message>
    <message>
        <source>ソ#</source>
        <translation>Gis</translation>
    </message>
    <message>
        <source>ラ</source>
        <translation>A</translation>
    </message>
    <message>
        <source>ラ#</source>
        <translation>Ais</translation>
    </message>
    <message>
        <source>シ</source>
        <translation>H</translation>
    </message>
    <message>
        <source>上のド</source>
        <translation>hohes C</translation>
    </message>
</context>
<context>
    <name>ProgressHost</name>
    <message>
        <source>ほかのプログラムが記録のファイルを使っています。そのプログラムを閉じてから、もう一度お試しください。</source>
        <translation>Ein anderes Programm benutzt die Verlaufsdatei. Schließe dieses Programm und versuche es noch einmal.</translation>
    </message>
    <message>
        <source>記録のファイルが壊れていました (%1 に移しました)。</source>
        <translation>Die Verlaufsdatei war beschädigt (sie wurde nach %1 verschoben).</translation>
    </message>
    <message>
        <source>記録を読めませんでした (%1)。</source>
        <translation>Der Verlauf konnte nicht gelesen werden (%1).</translation>
    </message>
    <message>
        <source>記録のファイルそのものには書き出せません。別のファイルを選んでください。</source>
        <translation>In die Verlaufsdatei selbst kann nicht exportiert werden. Wähle eine andere Datei.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Velmora の成績</source>
        <translation>Velmora: Fortschritt</translation>
    </message>
    <message>
        <source>この回(&amp;R)</source>
        <translation>Diese &amp;Runde</translation>
    </message>
    <message>
        <source>保存した記録すべて(&amp;A)</source>
        <translation>&amp;Ganzer gespeicherter Verlauf</translation>
    </message>
    <message>
        <source>取り違え (縦: 問題の音、横: 答えた音)</source>
        <translation>Verwechslungen (Zeilen: Ton der Frage, Spalten: geantworteter Ton)</translation>
    </message>
    <message>
        <source>この端末に成績を保存する(&amp;K)</source>
        <translation>Fortschritt auf diesem Computer &amp;speichern</translation>
    </message>
    <message>
        <source>苦手な音を多めに出題する(&amp;W)</source>
        <translation>&amp;Schwache Töne öfter üben</translation>
    </message>
    <message>
        <source>最近まちがえた音や、まだ出ていない音が「変更」で出やすくなります。</source>
        <translation>Neu fragt öfter nach Tönen, die du zuletzt falsch hattest oder noch nicht hattest.</translation>
    </message>
    <message>
        <source>CSV に書き出す(&amp;E)…</source>
        <translation>Als CSV &amp;exportieren…</translation>
    </message>
    <message>
        <source>記録を削除(&amp;D)…</source>
        <translation>Verlauf &amp;löschen…</translation>
    </message>
    <message>
        <source>保存した記録をすべて削除しますか？ 元には戻せません。</source>
        <translation>Den ganzen gespeicherten Verlauf löschen? Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>削除する(&amp;Y)</source>
        <translation>&amp;Ja, löschen</translation>
    </message>
    <message>
        <source>やめる(&amp;N)</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>答えた数: %1</source>
        <translation>Antworten: %1</translation>
    </message>
    <message>
        <source>正解率: %1%</source>
        <translation>Trefferquote: %1 %</translation>
    </message>
    <message>
        <source>正解率: —</source>
        <translation>Trefferquote: —</translation>
    </message>
    <message>
        <source>平均のずれ: %1 半音</source>
        <translation>Mittlere Abweichung: %1 Halbtöne</translation>
    </message>
    <message>
        <source>平均のずれ: —</source>
        <translation>Mittlere Abweichung: —</translation>
    </message>
    <message>
        <source>答えるまで (中央値): %1 秒</source>
        <translation>Zeit bis zur Antwort (Median): %1 s</translation>
    </message>
    <message>
        <source>答えるまで (中央値): —</source>
        <translation>Zeit bis zur Antwort (Median): —</translation>
    </message>
    <message>
        <source>答えをこの端末に保存します。</source>
        <translation>Deine Antworten werden auf diesem Computer gespeichert.</translation>
    </message>
    <message>
        <source>これからの答えは保存しません (保存済みの記録は残ります)。</source>
        <translation>Antworten ab jetzt werden nicht gespeichert (der gespeicherte Verlauf bleibt).</translation>
    </message>
    <message>
        <source>CSV に書き出す</source>
        <translation>Als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Exportiert: %1</translation>
    </message>
    <message>
        <source>書き出せませんでした: %1</source>
        <translation>Export fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>保存した記録を削除しました。</source>
        <translation>Der gespeicherte Verlauf ist gelöscht.</translation>
    </message>
    <message>
        <source>削除できませんでした: %1</source>
        <translation>Löschen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>ホームフォルダーがないため、記録はこの回の間だけ残ります。</source>
        <translation>Es gibt keinen Home-Ordner, also werden die Antworten nur für diese Runde gespeichert.</translation>
    </message>
    <message>
        <source>答えるたびに %1 に記録します。切っても記録は消えません。</source>
        <translation>Jede Antwort wird in %1 gespeichert. Ausschalten löscht nichts.</translation>
    </message>
    <message>
        <source>置き換える(&amp;O)</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>まだ保存できていない答え: %1 (ファイルが使えるようになりしだい保存します。ゲームを終えるまでに保存できなければ失われます)</source>
        <translation>Noch nicht gespeicherte Antworten: %1 (sie werden gespeichert, sobald die Datei wieder benutzbar ist; bis zum Ende des Spiels nicht gespeicherte gehen verloren)</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Wird gelesen…</translation>
    </message>
    <message>
        <source>%1 はもうあります。置き換えますか？</source>
        <translation>%1 gibt es schon. Ersetzen?</translation>
    </message>
    <message>
        <source>書き出しています…</source>
        <translation>Wird exportiert…</translation>
    </message>
    <message>
        <source>削除しています…</source>
        <translation>Wird gelöscht…</translation>
    </message>
    <message>
        <source>1 つ目に鳴らした鍵盤で答えた問題の正解率。鍵盤を次々に試して合わせても上がりません。</source>
        <translation>Die Trefferquote der Antworten mit der ersten gespielten Taste. Taste um Taste zu probieren, bis eine passt, hebt sie nicht.</translation>
    </message>
    <message>
        <source>答えた数: %1 (ほかに音の高さのない楽器で %2)</source>
        <translation>Antworten: %1 (und %2 auf Instrumenten ohne bestimmte Tonhöhe)</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: %1% (%2 問)</source>
        <translation>Ohne Probieren: %1 % (%2 Antworten)</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: —</source>
        <translation>Ohne Probieren: —</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>「変更」で出る割合: %1</source>
        <translation>Chance jedes Tons beim nächsten Neu: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>S&amp;piel</translation>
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
        <translation>das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>keine Berechtigung</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>ディスクの割り当てを使い切りました</source>
        <translation>das Speicherkontingent ist erschöpft</translation>
    </message>
    <message>
        <source>そのフォルダーまたはファイルがありません</source>
        <translation>Ordner oder Datei nicht vorhanden</translation>
    </message>
    <message>
        <source>パスの途中にフォルダーでないものがあります</source>
        <translation>ein Teil des Pfades ist kein Ordner</translation>
    </message>
    <message>
        <source>それはフォルダーです</source>
        <translation>das ist ein Ordner</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>der Dateiname ist zu lang</translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました</source>
        <translation>Lese- oder Schreibfehler des Datenträgers</translation>
    </message>
    <message>
        <source>システムのエラー (%1)</source>
        <translation>Systemfehler (%1)</translation>
    </message>
</context>
<context>
    <name>TestChart</name>
    <message>
        <source>テストの正解率 (フィードバックなし)</source>
        <translation>Tests, richtig (ohne Rückmeldung)</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>当て推量 (12 音から)</source>
        <translation>Raten (aus 12)</translation>
    </message>
    <message>
        <source>当て推量 (出題中の音から)</source>
        <translation>Raten (aus den Tönen im Spiel)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解 (%4)、当て推量なら %5 (12 音から) か %6 (出題中の %7 音から)</source>
        <translation>%1: %2 von %3 richtig (%4); Raten ergibt %5 (aus 12) oder %6 (aus den %7 Tönen im Spiel)</translation>
    </message>
    <message>
        <source>テストなし</source>
        <translation>keine Tests</translation>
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
        <translation>Ton</translation>
    </message>
    <message>
        <source>直近 %1 回の正答率 (時間内)</source>
        <translation>Rechtzeitig richtig, letzte %1</translation>
    </message>
    <message>
        <source>答えるまで (中央値)</source>
        <translation>Antwortzeit (Median)</translation>
    </message>
    <message>
        <source>楽器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>練習</source>
        <translation>Üben</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>楽器ごとの正解 (時間内)</source>
        <translation>Rechtzeitig richtig je Instrument</translation>
    </message>
    <message>
        <source>レベル %1 (出題中の音: %2)</source>
        <translation>Stufe %1 (%2 Töne im Spiel)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>%1 von 12 beherrscht</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Nächster Ton: %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>Alle 12 Töne im Spiel</translation>
    </message>
    <message>
        <source>%1 (%2 回)</source>
        <translation>%1 (%2 Antworten)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 / %2 (%3)</source>
        <translation>%1 von %2 (%3)</translation>
    </message>
</context>
<context>
    <name>TrainerWindow</name>
    <message>
        <source>Velmora のトレーナー</source>
        <translation>Velmora: Trainer</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>直近 20 回の正答率</source>
        <translation>Richtig in den letzten 20</translation>
    </message>
    <message>
        <source>答えるまで（中央値）</source>
        <translation>Antwortzeit (Median)</translation>
    </message>
    <message>
        <source>出題の重み</source>
        <translation>Anteil an der Auswahl</translation>
    </message>
    <message>
        <source>テストを受ける(&amp;T)</source>
        <translation>&amp;Test machen</translation>
    </message>
    <message>
        <source>レベル %1（出題中の音: %2）</source>
        <translation>Stufe %1 (%2 Töne im Spiel)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>%1 von 12 beherrscht</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Nächster neuer Ton: %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>Alle 12 Töne sind im Spiel</translation>
    </message>
    <message>
        <source>この段階の基準を満たした練習: %1 / %2（別の日か 1 時間以上あけて）</source>
        <translation>Übungsrunden, die das Ziel dieser Stufe erreichen: %1 von %2 (an verschiedenen Tagen oder eine Stunde auseinander)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1（%2 回）</source>
        <translation>%1 (%2 Antworten)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解</source>
        <translation>%1: %2 von %3 richtig</translation>
    </message>
    <message>
        <source>%1（テスト）</source>
        <translation>%1 (Test)</translation>
    </message>
    <message>
        <source>音色ごとの正答: まだありません</source>
        <translation>Richtig je Instrument: noch keine</translation>
    </message>
    <message>
        <source>音色ごとの正答:
%1</source>
        <translation>Richtig je Instrument:
%1</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>日ごとの習得: まだありません</source>
        <translation>Beherrscht je Tag: noch keine</translation>
    </message>
    <message>
        <source>日ごとの習得: %1</source>
        <translation>Beherrscht je Tag: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>テスト: まだありません</source>
        <translation>Tests: noch keine</translation>
    </message>
    <message>
        <source>テスト:
%1</source>
        <translation>Tests:
%1</translation>
    </message>
    <message>
        <source>テスト中: 答えを記録しました</source>
        <translation>Test: Antwort notiert</translation>
    </message>
    <message>
        <source>正解！ %1</source>
        <translation>Richtig! %1</translation>
    </message>
    <message>
        <source>不正解: 正しくは %1、押したのは %2</source>
        <translation>Falsch: Es war %1, du hast %2 gedrückt</translation>
    </message>
    <message>
        <source>時間切れの後の答え（数えません）: 正しくは %1、押したのは %2</source>
        <translation>Zu spät (zählt nicht): Es war %1, du hast %2 gedrückt</translation>
    </message>
    <message>
        <source>答えがありませんでした。正しくは %1</source>
        <translation>Keine Antwort. Es war %1</translation>
    </message>
    <message>
        <source>早押し %1 回（答えには数えません）</source>
        <translation>%1-mal zu früh gedrückt (zählt nicht als Antwort)</translation>
    </message>
    <message>
        <source>テストをやめる(&amp;S)</source>
        <translation>Test &amp;beenden</translation>
    </message>
    <message>
        <source>練習をやめる(&amp;S)</source>
        <translation>Üben &amp;beenden</translation>
    </message>
    <message>
        <source>練習を始める(&amp;S)</source>
        <translation>Üben &amp;beginnen</translation>
    </message>
    <message>
        <source>ピアノで出題</source>
        <translation>Fragen auf dem Klavier</translation>
    </message>
    <message>
        <source>いろいろな楽器で出題</source>
        <translation>Fragen auf wechselnden Instrumenten</translation>
    </message>
    <message>
        <source>12 音すべて(&amp;A)</source>
        <translation>&amp;Alle zwölf</translation>
    </message>
    <message>
        <source>最初に出題する音（2 音以上、最初の練習の前に選べます）</source>
        <translation>Die ersten Töne (zwei oder mehr, vor dem ersten Üben wählbar)</translation>
    </message>
    <message>
        <source>最初に出題した音</source>
        <translation>Die ersten Töne</translation>
    </message>
    <message>
        <source>問題の音が鳴らなかったので、その問題は数えずにもう一度出します</source>
        <translation>Die Frage hat nicht geklungen: sie zählt nicht und wird noch einmal gestellt</translation>
    </message>
    <message>
        <source>音が出ません（音のエンジンか音の出力がありません）。何も数えません</source>
        <translation>Kein Ton (die Klangmaschine oder die Audioausgabe fehlt): nichts wird gezählt</translation>
    </message>
    <message>
        <source>音のサーバーがありません。戻るまで練習を止めています</source>
        <translation>Der Soundserver ist weg: das Üben wartet, bis er wieder da ist</translation>
    </message>
    <message>
        <source>音の準備ができるまで待っています</source>
        <translation>Warten, bis der Ton bereit ist</translation>
    </message>
    <message>
        <source>音が戻りました。新しいマスキング音から続けます</source>
        <translation>Der Ton ist zurück: das Üben geht nach einem neuen Maskierungsklang weiter</translation>
    </message>
    <message>
        <source>記録を読み込んでいます…</source>
        <translation>Der Verlauf wird gelesen …</translation>
    </message>
    <message>
        <source>テストの時期です</source>
        <translation>Ein Test ist fällig</translation>
    </message>
    <message>
        <source>練習に使っていない楽器が残っていないので、練習した楽器でテストしています</source>
        <translation>Es ist kein Instrument mehr übrig, das im Training nicht verwendet wurde, daher läuft dieser Test auf einem geübten</translation>
    </message>
    <message>
        <source>%1 / %2 正解（%3）。当て推量なら 12 音から %4、出題中の %5 音から %6。当て推量でここまで取れる確率 %7 / %8</source>
        <translation>%1 von %2 richtig (%3); Raten unter den 12 Tasten ergibt %4, unter den %5 Tönen im Spiel %6; Wahrscheinlichkeit, durch Raten so gut abzuschneiden: %7 / %8</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>正解！</source>
        <translation>Richtig!</translation>
    </message>
    <message>
        <source>もっと高音です</source>
        <translation>Höher: Der gesuchte Ton liegt über deiner Taste</translation>
    </message>
    <message>
        <source>もっと低音です</source>
        <translation>Tiefer: Der gesuchte Ton liegt unter deiner Taste</translation>
    </message>
</context>
</TS>
