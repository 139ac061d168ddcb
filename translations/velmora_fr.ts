<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="ja">
<context>
    <name>AccuracyChart</name>
    <message>
        <source>音ごとの正解率</source>
        <translation>Réussite par note</translation>
    </message>
    <message>
        <source>正解</source>
        <translation>Juste</translation>
    </message>
    <message>
        <source>不正解</source>
        <translation>Faux</translation>
    </message>
    <message>
        <source>%1: 答えなし</source>
        <translation>%1 : aucune réponse</translation>
    </message>
    <message>
        <source>%1: %2 問中 %3 問正解 (%4%)</source>
        <translation>%1 : %3 sur %2 justes (%4 %)</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>aucune réponse</translation>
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
        <translation>Comment jouer

Écouter fait entendre la note de la question.
Appuyez sur une touche du clavier : elle sonne tant que vous la tenez, et sa note est votre réponse.
Vérifier vous dit si votre réponse est juste.
Changer vous donne une nouvelle question.

La liste du haut choisit l&apos;instrument de la question, celle du bas celui du clavier.
Avec Au hasard, chaque question a son propre instrument.

Les touches de lettres jouent aussi le clavier (quand aucun champ de liste n&apos;a le focus) :
&#x3000; W E &#x3000; T Y U
&#x3000;A S D F G H J K
A = Do (MIDI 60) … K = Do aigu (MIDI 72)

Un clavier MIDI joue aussi les touches :
de Do à Do aigu (MIDI 60 à 72) ce sont les touches de l&apos;image, les autres ne font que sonner.
Tant que la note de la question sonne (la seconde après Écouter),
les touches MIDI ne sonnent pas et ne donnent pas de réponse.
De même tant que le verdict ou cette aide est ouvert.

F2 ouvre la fenêtre des progrès (réussite par note, notes confondues, jour par jour).
Vos réponses ne sont enregistrées, dans %1,
que si vous y cochez « Garder mes progrès sur cet ordinateur »
(le réglage dans %2).
« Effacer l&apos;historique » y efface ce qui a été enregistré.</translation>
    </message>
    <message>
        <source>(ホームフォルダーがないため、この回の間だけ)</source>
        <translation>(nulle part : il n&apos;y a pas de dossier personnel, donc pour cette partie seulement)</translation>
    </message>
    <message>
        <source>音について

標準の音源 (FluidR3_GM) には、名前と違う高さで鳴る音や鳴らない音があります
(ドローバー・オルガンは 2 オクターブ低く、コントラバスは C4 から上が鳴りません)。
その音だけは、小さな音源 TimGM6mb の同じ楽器か、同じ仲間の近い楽器で鳴らします。
リストには選んだ楽器の名前がそのまま出ます。
--soundfont で選んだ音源は、そのまま鳴ります。</source>
        <translation>À propos du son

Le soundfont par défaut (FluidR3_GM) joue certaines notes à une autre hauteur que leur nom, ou pas du tout
(l&apos;orgue à tirettes deux octaves trop bas, la contrebasse muette à partir de Do4).
Ces notes seules sont jouées par le même instrument du petit soundfont TimGM6mb, ou par un instrument proche de la même famille.
Les listes montrent toujours l&apos;instrument que vous avez choisi.
Un soundfont choisi avec --soundfont joue tel qu&apos;il est.</translation>
    </message>
</context>
<context>
    <name>CVelmoraDlg</name>
    <message>
        <source>終了</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Écouter</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Changer</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Vérifier</translation>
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
        <translation>Question %1, réponse %2 : %3 fois (%4 % des réponses à %1)</translation>
    </message>
    <message>
        <source>問題 %1、答え %2: なし</source>
        <translation>Question %1, réponse %2 : jamais</translation>
    </message>
</context>
<context>
    <name>DayChart</name>
    <message>
        <source>日ごとの正解率と答えた数</source>
        <translation>Jour après jour</translation>
    </message>
    <message>
        <source>正解率</source>
        <translation>Réussite</translation>
    </message>
    <message>
        <source>答えた数</source>
        <translation>Réponses</translation>
    </message>
    <message>
        <source>%1: %2 問、正解率 %3%</source>
        <translation>%1 : %2 réponses, %3 % justes</translation>
    </message>
    <message>
        <source>答えなし</source>
        <translation>aucune réponse</translation>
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
        <translation>Piano acoustique</translation>
    </message>
    <message>
        <source>明るい生ピアノ</source>
        <translation>Piano brillant</translation>
    </message>
    <message>
        <source>電気・グランドピアノ</source>
        <translation>Piano électrique à queue</translation>
    </message>
    <message>
        <source>ホンキー・トンク・ピアノ</source>
        <translation>Piano bastringue</translation>
    </message>
    <message>
        <source>電気・ピアノ（DX系）</source>
        <translation>Piano électrique 1</translation>
    </message>
    <message>
        <source>電気・ピアノ（Rhodes系）</source>
        <translation>Piano électrique 2</translation>
    </message>
    <message>
        <source>ハープシコード（チェンバロ）</source>
        <translation>Clavecin</translation>
    </message>
    <message>
        <source>クラビコード（ピアノの原形）</source>
        <translation>Clavinet</translation>
    </message>
    <message>
        <source>チェレスタ（ピアノ製鉄琴）</source>
        <translation>Célesta</translation>
    </message>
    <message>
        <source>グロッケンシュピール（鉄琴）</source>
        <translation>Glockenspiel</translation>
    </message>
    <message>
        <source>オルゴール（Music Box）</source>
        <translation>Boîte à musique</translation>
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
        <translation>Cloches tubulaires</translation>
    </message>
    <message>
        <source>ダルシマー（琴属の楽器）</source>
        <translation>Tympanon</translation>
    </message>
    <message>
        <source>電気オルガン（ドローバー）</source>
        <translation>Orgue à tirettes</translation>
    </message>
    <message>
        <source>電気オルガン（パーカッシブ）</source>
        <translation>Orgue percussif</translation>
    </message>
    <message>
        <source>電気オルガン（ロック）</source>
        <translation>Orgue rock</translation>
    </message>
    <message>
        <source>生の教会オルガン</source>
        <translation>Orgue d&apos;église</translation>
    </message>
    <message>
        <source>生のリード・オルガン</source>
        <translation>Harmonium</translation>
    </message>
    <message>
        <source>アコーディオン</source>
        <translation>Accordéon</translation>
    </message>
    <message>
        <source>ハーモニカ</source>
        <translation>Harmonica</translation>
    </message>
    <message>
        <source>タンゴ・アコーディオン</source>
        <translation>Bandonéon</translation>
    </message>
    <message>
        <source>生ギター（ナイロン）</source>
        <translation>Guitare classique (nylon)</translation>
    </message>
    <message>
        <source>生ギター（スティール）</source>
        <translation>Guitare folk (acier)</translation>
    </message>
    <message>
        <source>電気ギター（ジャズ）</source>
        <translation>Guitare électrique (jazz)</translation>
    </message>
    <message>
        <source>電気ギター（クリーン）</source>
        <translation>Guitare électrique (clair)</translation>
    </message>
    <message>
        <source>電気ギター（ミュート）</source>
        <translation>Guitare électrique (étouffée)</translation>
    </message>
    <message>
        <source>電気ギター（オーバードライブ）</source>
        <translation>Guitare saturée</translation>
    </message>
    <message>
        <source>電気ギター（ディストーション）</source>
        <translation>Guitare distorsion</translation>
    </message>
    <message>
        <source>ギター・共鳴音（ハーモニクス）</source>
        <translation>Harmoniques de guitare</translation>
    </message>
    <message>
        <source>生ベース（ウッドベース）</source>
        <translation>Basse acoustique</translation>
    </message>
    <message>
        <source>電気ベースギター（フィンガー）</source>
        <translation>Basse électrique (doigts)</translation>
    </message>
    <message>
        <source>電気ベースギター（ピック）</source>
        <translation>Basse électrique (médiator)</translation>
    </message>
    <message>
        <source>電気ベースギター（フレットレス）</source>
        <translation>Basse fretless</translation>
    </message>
    <message>
        <source>スラップベースギター１</source>
        <translation>Basse slap 1</translation>
    </message>
    <message>
        <source>スラップベースギター２</source>
        <translation>Basse slap 2</translation>
    </message>
    <message>
        <source>シンセ・ベース１</source>
        <translation>Basse synthé 1</translation>
    </message>
    <message>
        <source>シンセ・ベース２</source>
        <translation>Basse synthé 2</translation>
    </message>
    <message>
        <source>バイオリン（ボーイング）</source>
        <translation>Violon</translation>
    </message>
    <message>
        <source>ビオラ（ボーイング）</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>チェロ（ボーイング）</source>
        <translation>Violoncelle</translation>
    </message>
    <message>
        <source>コントラバス（ボーイング）</source>
        <translation>Contrebasse</translation>
    </message>
    <message>
        <source>トレモロ・ストリングス</source>
        <translation>Cordes trémolo</translation>
    </message>
    <message>
        <source>弦楽ピッチカート</source>
        <translation>Cordes pizzicato</translation>
    </message>
    <message>
        <source>オーケストラ・ハープ</source>
        <translation>Harpe</translation>
    </message>
    <message>
        <source>ティンパニー（洋太鼓）</source>
        <translation>Timbales</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音１</source>
        <translation>Ensemble de cordes 1</translation>
    </message>
    <message>
        <source>弓弦楽器合奏音２</source>
        <translation>Ensemble de cordes 2</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音１</source>
        <translation>Cordes synthé 1</translation>
    </message>
    <message>
        <source>合成弓弦楽器合奏音２</source>
        <translation>Cordes synthé 2</translation>
    </message>
    <message>
        <source>合唱（ボイス・アー）</source>
        <translation>Chœur « aah »</translation>
    </message>
    <message>
        <source>人声（ボイス・ウー）</source>
        <translation>Voix « ooh »</translation>
    </message>
    <message>
        <source>合成人声</source>
        <translation>Voix synthé</translation>
    </message>
    <message>
        <source>オーケストラ・ヒット</source>
        <translation>Coup d&apos;orchestre</translation>
    </message>
    <message>
        <source>トランペット</source>
        <translation>Trompette</translation>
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
        <translation>Trompette bouchée</translation>
    </message>
    <message>
        <source>フレンチ・ホルン</source>
        <translation>Cor d&apos;harmonie</translation>
    </message>
    <message>
        <source>金管楽器・合奏</source>
        <translation>Section de cuivres</translation>
    </message>
    <message>
        <source>合成音・ブラス１</source>
        <translation>Cuivres synthé 1</translation>
    </message>
    <message>
        <source>合成音・ブラス２</source>
        <translation>Cuivres synthé 2</translation>
    </message>
    <message>
        <source>ソプラノサックス（Ｂ♭３）</source>
        <translation>Saxophone soprano</translation>
    </message>
    <message>
        <source>アルトサックス（Ｅ♭３）</source>
        <translation>Saxophone alto</translation>
    </message>
    <message>
        <source>テナーサックス（Ｂ♭２）</source>
        <translation>Saxophone ténor</translation>
    </message>
    <message>
        <source>バリトンサックス（Ｅ♭２）</source>
        <translation>Saxophone baryton</translation>
    </message>
    <message>
        <source>オーボエ</source>
        <translation>Hautbois</translation>
    </message>
    <message>
        <source>イングリッシュ・ホルン</source>
        <translation>Cor anglais</translation>
    </message>
    <message>
        <source>バスーン</source>
        <translation>Basson</translation>
    </message>
    <message>
        <source>クラリネット</source>
        <translation>Clarinette</translation>
    </message>
    <message>
        <source>ピッコロ</source>
        <translation>Piccolo</translation>
    </message>
    <message>
        <source>フルート</source>
        <translation>Flûte</translation>
    </message>
    <message>
        <source>リコーダ（縦笛）</source>
        <translation>Flûte à bec</translation>
    </message>
    <message>
        <source>パン・フルート（葦製縦笛）</source>
        <translation>Flûte de Pan</translation>
    </message>
    <message>
        <source>ビンに息を吹き込む音</source>
        <translation>Bouteille soufflée</translation>
    </message>
    <message>
        <source>尺八</source>
        <translation>Shakuhachi</translation>
    </message>
    <message>
        <source>口笛</source>
        <translation>Sifflet</translation>
    </message>
    <message>
        <source>オカリナ</source>
        <translation>Ocarina</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色１（矩形波）</source>
        <translation>Lead 1 (carré)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色２（鋸歯状波）</source>
        <translation>Lead 2 (dents de scie)</translation>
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
        <translation>Lead 6 (voix)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色７（５度）</source>
        <translation>Lead 7 (quintes)</translation>
    </message>
    <message>
        <source>シンセ・ソロ音色８（ベース+リード）</source>
        <translation>Lead 8 (basse + lead)</translation>
    </message>
    <message>
        <source>シンセ・多声音色１（new age）</source>
        <translation>Pad 1 (new age)</translation>
    </message>
    <message>
        <source>シンセ・多声音色２（Warm）</source>
        <translation>Pad 2 (chaud)</translation>
    </message>
    <message>
        <source>シンセ・多声音色３（ポリシンセ）</source>
        <translation>Pad 3 (polysynth)</translation>
    </message>
    <message>
        <source>シンセ・多声音色４（人声）</source>
        <translation>Pad 4 (chœur)</translation>
    </message>
    <message>
        <source>シンセ・多声音色５（bowed）</source>
        <translation>Pad 5 (archet)</translation>
    </message>
    <message>
        <source>シンセ・多声音色６（メタリック）</source>
        <translation>Pad 6 (métallique)</translation>
    </message>
    <message>
        <source>シンセ・多声音色７（halo）</source>
        <translation>Pad 7 (halo)</translation>
    </message>
    <message>
        <source>シンセ・多声音色８（スウィープ）</source>
        <translation>Pad 8 (balayage)</translation>
    </message>
    <message>
        <source>シンセ・効果音色１（氷雨）</source>
        <translation>FX 1 (pluie)</translation>
    </message>
    <message>
        <source>シンセ・効果音色２（サウンドトラック）</source>
        <translation>FX 2 (bande-son)</translation>
    </message>
    <message>
        <source>シンセ・効果音色３（クリスタル）</source>
        <translation>FX 3 (cristal)</translation>
    </message>
    <message>
        <source>シンセ・効果音色４（アトモスフィア）</source>
        <translation>FX 4 (atmosphère)</translation>
    </message>
    <message>
        <source>シンセ・効果音色５（ブライトネス）</source>
        <translation>FX 5 (brillance)</translation>
    </message>
    <message>
        <source>シンセ・効果音色６（ゴブリン）</source>
        <translation>FX 6 (gobelins)</translation>
    </message>
    <message>
        <source>シンセ・効果音色７（エコー）</source>
        <translation>FX 7 (échos)</translation>
    </message>
    <message>
        <source>シンセ・効果音色８（ＳＦ）</source>
        <translation>FX 8 (science-fiction)</translation>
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
        <translation>Cornemuse</translation>
    </message>
    <message>
        <source>フィドル（バイオリンの遠い祖先）</source>
        <translation>Violon folk</translation>
    </message>
    <message>
        <source>シャナイ（インドのリード管楽器）</source>
        <translation>Shehnai</translation>
    </message>
    <message>
        <source>ティンカ・ベル</source>
        <translation>Clochettes</translation>
    </message>
    <message>
        <source>アゴゴ（ラテン系の打楽器）</source>
        <translation>Agogo</translation>
    </message>
    <message>
        <source>スティールドラム（ラテン系の民族楽器）</source>
        <translation>Steel-drum</translation>
    </message>
    <message>
        <source>ウッド・ブロック（木製の打楽器）</source>
        <translation>Wood-block</translation>
    </message>
    <message>
        <source>和太鼓</source>
        <translation>Taiko</translation>
    </message>
    <message>
        <source>メロディック・タム</source>
        <translation>Tom mélodique</translation>
    </message>
    <message>
        <source>シンセ・ドラム</source>
        <translation>Batterie synthé</translation>
    </message>
    <message>
        <source>リバース・シンバル</source>
        <translation>Cymbale inversée</translation>
    </message>
    <message>
        <source>ギター・フレット・ノイズ</source>
        <translation>Bruit de frettes</translation>
    </message>
    <message>
        <source>ブレス・ノイズ（吹き込み音）</source>
        <translation>Bruit de souffle</translation>
    </message>
    <message>
        <source>海辺</source>
        <translation>Bord de mer</translation>
    </message>
    <message>
        <source>鳥のさえずり</source>
        <translation>Chant d&apos;oiseau</translation>
    </message>
    <message>
        <source>電話のベル</source>
        <translation>Sonnerie de téléphone</translation>
    </message>
    <message>
        <source>ヘリコプター</source>
        <translation>Hélicoptère</translation>
    </message>
    <message>
        <source>拍手喝采</source>
        <translation>Applaudissements</translation>
    </message>
    <message>
        <source>ガン・ショット（拳銃の発射音）</source>
        <translation>Coup de feu</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Au hasard</translation>
    </message>
</context>
<context>
    <name>MasteredChart</name>
    <message>
        <source>日ごとの習得した音の数</source>
        <translation>Notes maîtrisées par jour</translation>
    </message>
    <message>
        <source>習得した音</source>
        <translation>Notes maîtrisées</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>練習なし</source>
        <translation>aucun entraînement</translation>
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
        <translation>Do</translation>
    </message>
    <message>
        <source>ド#</source>
        <translation>Do♯</translation>
    </message>
    <message>
        <source>レ</source>
        <translation>Ré</translation>
    </message>
    <message>
        <source>レ#</source>
        <translation>Ré♯</translation>
    </message>
    <message>
        <source>ミ</source>
        <translation>Mi</translation>
    </message>
    <message>
        <source>ファ</source>
        <translation>Fa</translation>
    </message>
    <message>
        <source>ファ#</source>
        <translation>Fa♯</translation>
    </message>
    <message>
        <source>ソ</source>
        <translation>Sol</translation>
    </message>
    <message>
        <source>ソ#</source>
        <translation>Sol♯</translation>
    </message>
    <message>
        <source>ラ</source>
        <translation>La</translation>
    </message>
    <message>
        <source>ラ#</source>
        <translation>La♯</translation>
    </message>
    <message>
        <source>シ</source>
        <translation>Si</translation>
    </message>
    <message>
        <source>上のド</source>
        <translation>Do aigu</translation>
    </message>
</context>
<context>
    <name>ProgressHost</name>
    <message>
        <source>ほかのプログラムが記録のファイルを使っています。そのプログラムを閉じてから、もう一度お試しください。</source>
        <translation>Un autre programme utilise le fichier d&apos;historique. Fermez ce programme et réessayez.</translation>
    </message>
    <message>
        <source>記録のファイルが壊れていました (%1 に移しました)。</source>
        <translation>Le fichier d&apos;historique était endommagé (il a été déplacé vers %1).</translation>
    </message>
    <message>
        <source>記録を読めませんでした (%1)。</source>
        <translation>L&apos;historique n&apos;a pas pu être lu (%1).</translation>
    </message>
    <message>
        <source>記録のファイルそのものには書き出せません。別のファイルを選んでください。</source>
        <translation>Impossible d&apos;exporter dans le fichier d&apos;historique lui-même. Choisissez un autre fichier.</translation>
    </message>
</context>
<context>
    <name>ProgressWindow</name>
    <message>
        <source>Velmora の成績</source>
        <translation>Velmora : progrès</translation>
    </message>
    <message>
        <source>この回(&amp;R)</source>
        <translation>Cette &amp;partie</translation>
    </message>
    <message>
        <source>保存した記録すべて(&amp;A)</source>
        <translation>&amp;Tout l&apos;historique gardé</translation>
    </message>
    <message>
        <source>取り違え (縦: 問題の音、横: 答えた音)</source>
        <translation>Confusions (lignes : note de la question, colonnes : note répondue)</translation>
    </message>
    <message>
        <source>この端末に成績を保存する(&amp;K)</source>
        <translation>&amp;Garder mes progrès sur cet ordinateur</translation>
    </message>
    <message>
        <source>苦手な音を多めに出題する(&amp;W)</source>
        <translation>Travailler mes notes &amp;faibles</translation>
    </message>
    <message>
        <source>最近まちがえた音や、まだ出ていない音が「変更」で出やすくなります。</source>
        <translation>Changer propose plus souvent les notes ratées récemment ou pas encore posées.</translation>
    </message>
    <message>
        <source>CSV に書き出す(&amp;E)…</source>
        <translation>&amp;Exporter en CSV…</translation>
    </message>
    <message>
        <source>記録を削除(&amp;D)…</source>
        <translation>&amp;Effacer l&apos;historique…</translation>
    </message>
    <message>
        <source>保存した記録をすべて削除しますか？ 元には戻せません。</source>
        <translation>Effacer tout l&apos;historique gardé ? C&apos;est irréversible.</translation>
    </message>
    <message>
        <source>削除する(&amp;Y)</source>
        <translation>&amp;Oui, effacer</translation>
    </message>
    <message>
        <source>やめる(&amp;N)</source>
        <translation>&amp;Non</translation>
    </message>
    <message>
        <source>答えた数: %1</source>
        <translation>Réponses : %1</translation>
    </message>
    <message>
        <source>正解率: %1%</source>
        <translation>Réussite : %1 %</translation>
    </message>
    <message>
        <source>正解率: —</source>
        <translation>Réussite : —</translation>
    </message>
    <message>
        <source>平均のずれ: %1 半音</source>
        <translation>Écart moyen : %1 demi-tons</translation>
    </message>
    <message>
        <source>平均のずれ: —</source>
        <translation>Écart moyen : —</translation>
    </message>
    <message>
        <source>答えるまで (中央値): %1 秒</source>
        <translation>Temps de réponse (médiane) : %1 s</translation>
    </message>
    <message>
        <source>答えるまで (中央値): —</source>
        <translation>Temps de réponse (médiane) : —</translation>
    </message>
    <message>
        <source>答えをこの端末に保存します。</source>
        <translation>Vos réponses sont gardées sur cet ordinateur.</translation>
    </message>
    <message>
        <source>これからの答えは保存しません (保存済みの記録は残ります)。</source>
        <translation>Les réponses à venir ne sont pas gardées (l&apos;historique gardé reste).</translation>
    </message>
    <message>
        <source>CSV に書き出す</source>
        <translation>Exporter en CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>書き出しました: %1</source>
        <translation>Exporté : %1</translation>
    </message>
    <message>
        <source>書き出せませんでした: %1</source>
        <translation>Export impossible : %1</translation>
    </message>
    <message>
        <source>保存した記録を削除しました。</source>
        <translation>L&apos;historique gardé est effacé.</translation>
    </message>
    <message>
        <source>削除できませんでした: %1</source>
        <translation>Effacement impossible : %1</translation>
    </message>
    <message>
        <source>ホームフォルダーがないため、記録はこの回の間だけ残ります。</source>
        <translation>Il n&apos;y a pas de dossier personnel : les réponses ne sont gardées que pour cette partie.</translation>
    </message>
    <message>
        <source>答えるたびに %1 に記録します。切っても記録は消えません。</source>
        <translation>Chaque réponse est enregistrée dans %1. Décocher n&apos;efface rien.</translation>
    </message>
    <message>
        <source>置き換える(&amp;O)</source>
        <translation>&amp;Remplacer</translation>
    </message>
    <message>
        <source>まだ保存できていない答え: %1 (ファイルが使えるようになりしだい保存します。ゲームを終えるまでに保存できなければ失われます)</source>
        <translation>Réponses pas encore enregistrées : %1 (enregistrées dès que le fichier est utilisable ; perdues si ce n&apos;est pas fait avant la fin du jeu)</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Lecture…</translation>
    </message>
    <message>
        <source>%1 はもうあります。置き換えますか？</source>
        <translation>%1 existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>書き出しています…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>削除しています…</source>
        <translation>Effacement…</translation>
    </message>
    <message>
        <source>1 つ目に鳴らした鍵盤で答えた問題の正解率。鍵盤を次々に試して合わせても上がりません。</source>
        <translation>La réussite des réponses données sur la première touche jouée. Essayer touche après touche jusqu&apos;à la bonne ne l&apos;augmente pas.</translation>
    </message>
    <message>
        <source>答えた数: %1 (ほかに音の高さのない楽器で %2)</source>
        <translation>Réponses : %1 (et %2 sur des instruments sans hauteur définie)</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: %1% (%2 問)</source>
        <translation>Sans essayer : %1 % (%2 réponses)</translation>
    </message>
    <message>
        <source>鍵盤を試さずに: —</source>
        <translation>Sans essayer : —</translation>
    </message>
    <message>
        <source>%1 %2%</source>
        <translation>%1 %2 %</translation>
    </message>
    <message>
        <source>「変更」で出る割合: %1</source>
        <translation>Chance de chaque note au prochain Changer : %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>ゲーム(&amp;G)</source>
        <translation>&amp;Jeu</translation>
    </message>
    <message>
        <source>トレーナー(&amp;T)</source>
        <translation>Entr&amp;aîneur</translation>
    </message>
</context>
<context>
    <name>SystemReason</name>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>le système de fichiers est en lecture seule</translation>
    </message>
    <message>
        <source>アクセスが許可されていません</source>
        <translation>permission refusée</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>le disque est plein</translation>
    </message>
    <message>
        <source>ディスクの割り当てを使い切りました</source>
        <translation>le quota de disque est épuisé</translation>
    </message>
    <message>
        <source>そのフォルダーまたはファイルがありません</source>
        <translation>dossier ou fichier introuvable</translation>
    </message>
    <message>
        <source>パスの途中にフォルダーでないものがあります</source>
        <translation>une partie du chemin n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>それはフォルダーです</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>le nom de fichier est trop long</translation>
    </message>
    <message>
        <source>ディスクの読み書きに失敗しました</source>
        <translation>erreur de lecture ou d&apos;écriture du disque</translation>
    </message>
    <message>
        <source>システムのエラー (%1)</source>
        <translation>erreur système (%1)</translation>
    </message>
</context>
<context>
    <name>TestChart</name>
    <message>
        <source>テストの正解率 (フィードバックなし)</source>
        <translation>Tests, justes (sans retour)</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>当て推量 (12 音から)</source>
        <translation>Au hasard (sur 12)</translation>
    </message>
    <message>
        <source>当て推量 (出題中の音から)</source>
        <translation>Au hasard (parmi les notes en jeu)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解 (%4)、当て推量なら %5 (12 音から) か %6 (出題中の %7 音から)</source>
        <translation>%1 : %2 sur %3 justes (%4) ; au hasard : %5 (sur 12) ou %6 (parmi les %7 notes en jeu)</translation>
    </message>
    <message>
        <source>テストなし</source>
        <translation>aucun test</translation>
    </message>
    <message>
        <source>、</source>
        <translation> ; </translation>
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
        <translation>Justes à temps, %1 dernières</translation>
    </message>
    <message>
        <source>答えるまで (中央値)</source>
        <translation>Temps de réponse (médiane)</translation>
    </message>
    <message>
        <source>楽器</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>練習</source>
        <translation>Entraînement</translation>
    </message>
    <message>
        <source>テスト</source>
        <translation>Tests</translation>
    </message>
    <message>
        <source>楽器ごとの正解 (時間内)</source>
        <translation>Justes à temps par instrument</translation>
    </message>
    <message>
        <source>レベル %1 (出題中の音: %2)</source>
        <translation>Niveau %1 (%2 notes en jeu)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>%1 sur 12 maîtrisées</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Prochaine note : %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>Les 12 notes sont en jeu</translation>
    </message>
    <message>
        <source>%1 (%2 回)</source>
        <translation>%1 (%2 réponses)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 / %2 (%3)</source>
        <translation>%1 sur %2 (%3)</translation>
    </message>
</context>
<context>
    <name>TrainerWindow</name>
    <message>
        <source>Velmora のトレーナー</source>
        <translation>Velmora : entraîneur</translation>
    </message>
    <message>
        <source>音</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>直近 20 回の正答率</source>
        <translation>Justes sur les 20 dernières</translation>
    </message>
    <message>
        <source>答えるまで（中央値）</source>
        <translation>Temps de réponse (médiane)</translation>
    </message>
    <message>
        <source>出題の重み</source>
        <translation>Part du tirage</translation>
    </message>
    <message>
        <source>テストを受ける(&amp;T)</source>
        <translation>Passer un &amp;test</translation>
    </message>
    <message>
        <source>レベル %1（出題中の音: %2）</source>
        <translation>Niveau %1 (%2 notes en jeu)</translation>
    </message>
    <message>
        <source>12 音中 %1 音を習得</source>
        <translation>%1 sur 12 maîtrisées</translation>
    </message>
    <message>
        <source>次に加わる音: %1</source>
        <translation>Prochaine note : %1</translation>
    </message>
    <message>
        <source>12 音すべてが出題中</source>
        <translation>Les 12 notes sont en jeu</translation>
    </message>
    <message>
        <source>この段階の基準を満たした練習: %1 / %2（別の日か 1 時間以上あけて）</source>
        <translation>Séances atteignant l&apos;objectif de ce niveau : %1 sur %2 (à des jours différents ou à une heure d&apos;écart)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1（%2 回）</source>
        <translation>%1 (%2 réponses)</translation>
    </message>
    <message>
        <source>%1: %2 / %3 正解</source>
        <translation>%1 : %2 sur %3 justes</translation>
    </message>
    <message>
        <source>%1（テスト）</source>
        <translation>%1 (test)</translation>
    </message>
    <message>
        <source>音色ごとの正答: まだありません</source>
        <translation>Justes par instrument : aucune encore</translation>
    </message>
    <message>
        <source>音色ごとの正答:
%1</source>
        <translation>Justes par instrument :
%1</translation>
    </message>
    <message>
        <source>%1: %2 音</source>
        <translation>%1 : %2</translation>
    </message>
    <message>
        <source>日ごとの習得: まだありません</source>
        <translation>Maîtrisées par jour : aucune encore</translation>
    </message>
    <message>
        <source>日ごとの習得: %1</source>
        <translation>Maîtrisées par jour : %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>テスト: まだありません</source>
        <translation>Tests : aucun encore</translation>
    </message>
    <message>
        <source>テスト:
%1</source>
        <translation>Tests :
%1</translation>
    </message>
    <message>
        <source>テスト中: 答えを記録しました</source>
        <translation>Test : réponse notée</translation>
    </message>
    <message>
        <source>正解！ %1</source>
        <translation>Juste ! %1</translation>
    </message>
    <message>
        <source>不正解: 正しくは %1、押したのは %2</source>
        <translation>Faux : c&apos;était %1, vous avez appuyé sur %2</translation>
    </message>
    <message>
        <source>時間切れの後の答え（数えません）: 正しくは %1、押したのは %2</source>
        <translation>Trop tard (non compté) : c&apos;était %1, vous avez appuyé sur %2</translation>
    </message>
    <message>
        <source>答えがありませんでした。正しくは %1</source>
        <translation>Pas de réponse. C&apos;était %1</translation>
    </message>
    <message>
        <source>早押し %1 回（答えには数えません）</source>
        <translation>%1 appuis trop tôt (non comptés comme réponses)</translation>
    </message>
    <message>
        <source>テストをやめる(&amp;S)</source>
        <translation>&amp;Arrêter le test</translation>
    </message>
    <message>
        <source>練習をやめる(&amp;S)</source>
        <translation>&amp;Arrêter l&apos;entraînement</translation>
    </message>
    <message>
        <source>練習を始める(&amp;S)</source>
        <translation>&amp;Commencer l&apos;entraînement</translation>
    </message>
    <message>
        <source>ピアノで出題</source>
        <translation>Questions au piano</translation>
    </message>
    <message>
        <source>いろいろな楽器で出題</source>
        <translation>Questions sur des instruments variés</translation>
    </message>
    <message>
        <source>12 音すべて(&amp;A)</source>
        <translation>&amp;Les douze</translation>
    </message>
    <message>
        <source>最初に出題する音（2 音以上、最初の練習の前に選べます）</source>
        <translation>Premières notes posées (deux ou plus, à choisir avant le premier entraînement)</translation>
    </message>
    <message>
        <source>最初に出題した音</source>
        <translation>Premières notes posées</translation>
    </message>
    <message>
        <source>問題の音が鳴らなかったので、その問題は数えずにもう一度出します</source>
        <translation>La question n&apos;a pas sonné : elle ne compte pas et sera reposée</translation>
    </message>
    <message>
        <source>音が出ません（音のエンジンか音の出力がありません）。何も数えません</source>
        <translation>Pas de son (le moteur sonore ou la sortie audio manque) : rien n&apos;est compté</translation>
    </message>
    <message>
        <source>音のサーバーがありません。戻るまで練習を止めています</source>
        <translation>Le serveur de son a disparu : l&apos;entraînement attend son retour</translation>
    </message>
    <message>
        <source>音の準備ができるまで待っています</source>
        <translation>En attente du son</translation>
    </message>
    <message>
        <source>音が戻りました。新しいマスキング音から続けます</source>
        <translation>Le son est revenu : l&apos;entraînement reprend après un nouveau son de masquage</translation>
    </message>
    <message>
        <source>記録を読み込んでいます…</source>
        <translation>Lecture de l’historique…</translation>
    </message>
    <message>
        <source>テストの時期です</source>
        <translation>C’est le moment d’un test</translation>
    </message>
    <message>
        <source>練習に使っていない楽器が残っていないので、練習した楽器でテストしています</source>
        <translation>Il ne reste aucun instrument que l’entraînement n’a pas utilisé, ce test est donc sur un instrument entraîné</translation>
    </message>
    <message>
        <source>%1 / %2 正解（%3）。当て推量なら 12 音から %4、出題中の %5 音から %6。当て推量でここまで取れる確率 %7 / %8</source>
        <translation>%1 sur %2 justes (%3) ; au hasard parmi les 12 touches : %4, parmi les %5 notes en jeu : %6 ; probabilité de faire aussi bien au hasard : %7 / %8</translation>
    </message>
</context>
<context>
    <name>Verdict</name>
    <message>
        <source>正解！</source>
        <translation>Juste !</translation>
    </message>
    <message>
        <source>もっと高音です</source>
        <translation>Plus haut : la note cherchée est au-dessus de votre touche</translation>
    </message>
    <message>
        <source>もっと低音です</source>
        <translation>Plus bas : la note cherchée est au-dessous de votre touche</translation>
    </message>
</context>
</TS>
