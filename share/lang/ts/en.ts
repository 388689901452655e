<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>ULVControler</name>
    <message>
        <source>Maps</source>
        <translation>Maps</translation>
    </message>
    <message>
        <source>Propriétés de l&apos;image</source>
        <translation>Image properties</translation>
    </message>
    <message>
        <source>Propriétés de l&apos;item</source>
        <translation>Item properties</translation>
    </message>
    <message>
        <source>Code HTML</source>
        <translation>HTML code</translation>
    </message>
    <message>
        <source>Sans Titre</source>
        <translation>Untitled</translation>
    </message>
</context>
<context>
    <name>ULVStatusbar</name>
    <message>
        <source>Prêt</source>
        <translation>Ready</translation>
    </message>
</context>
</TS>
