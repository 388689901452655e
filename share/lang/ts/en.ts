<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>ULVAboutDialog</name>
    <message>
        <source>À propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Basé sur</source>
        <translation>Based on</translation>
    </message>
    <message>
        <source>Auteur</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ULVAreasTableModel</name>
    <message>
        <source>(sans texte)</source>
        <translation>(no text)</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Lien</source>
        <translation>Link</translation>
    </message>
</context>
<context>
    <name>ULVChecker</name>
    <message>
        <source>Lien sans texte alternatif</source>
        <translation>Link without alternative text</translation>
    </message>
    <message>
        <source>Image sans texte alternatif</source>
        <translation>Image without alternative text</translation>
    </message>
    <message>
        <source>Image qui ne désigne pas la carte</source>
        <translation>Image that does not name the map</translation>
    </message>
    <message>
        <source>Zone qu&apos;aucun clic n&apos;atteint</source>
        <translation>Area no click reaches</translation>
    </message>
    <message>
        <source>Zone de taille nulle</source>
        <translation>Area of zero size</translation>
    </message>
    <message>
        <source>Zone hors de l&apos;image</source>
        <translation>Area outside the image</translation>
    </message>
    <message>
        <source>Lien vide ou JavaScript</source>
        <translation>Empty or JavaScript link</translation>
    </message>
    <message>
        <source>Même texte pour des liens différents</source>
        <translation>Same text for different links</translation>
    </message>
    <message>
        <source>Zone en partie hors de l&apos;image</source>
        <translation>Area partly outside the image</translation>
    </message>
    <message>
        <source>Cible de moins de 24 × 24 pixels</source>
        <translation>Target smaller than 24 × 24 pixels</translation>
    </message>
    <message>
        <source>Polygone qui se croise</source>
        <translation>Self-crossing polygon</translation>
    </message>
    <message>
        <source>Zones qui se chevauchent</source>
        <translation>Overlapping areas</translation>
    </message>
    <message>
        <source>Zone sans lien ni nohref</source>
        <translation>Area with neither link nor nohref</translation>
    </message>
    <message>
        <source>L&apos;image n&apos;a pas d&apos;attribut alt.</source>
        <translation>The image has no alt attribute.</translation>
    </message>
    <message>
        <source>La carte n&apos;a pas de nom : l&apos;attribut usemap de l&apos;image est vide.</source>
        <translation>The map has no name: the image&apos;s usemap attribute is empty.</translation>
    </message>
    <message>
        <source>L&apos;attribut usemap « %1 » ne désigne aucune carte : il doit commencer par #.</source>
        <translation>The usemap attribute “%1” names no map: it must start with #.</translation>
    </message>
    <message>
        <source>La zone n&apos;a pas de lien : donnez-lui un href ou l&apos;attribut nohref.</source>
        <translation>The area has no link: give it an href or the nohref attribute.</translation>
    </message>
    <message>
        <source>Le lien a un texte alternatif vide.</source>
        <translation>The link has an empty alternative text.</translation>
    </message>
    <message>
        <source>Le lien n&apos;a pas de texte alternatif (alt).</source>
        <translation>The link has no alternative text (alt).</translation>
    </message>
    <message>
        <source>Le lien est vide : il recharge la page.</source>
        <translation>The link is empty: it reloads the page.</translation>
    </message>
    <message>
        <source>Le lien « # » ne mène nulle part.</source>
        <translation>The link “#” leads nowhere.</translation>
    </message>
    <message>
        <source>Le lien est du JavaScript : il ne marche pas sans script et ne s&apos;ouvre pas dans un nouvel onglet.</source>
        <translation>The link is JavaScript: it does not work without scripts and does not open in a new tab.</translation>
    </message>
    <message>
        <source>Le texte « %1 » est aussi celui de la zone %2, qui mène ailleurs (%3).</source>
        <translation>The text “%1” is also that of area %2, which leads elsewhere (%3).</translation>
    </message>
    <message>
        <source>La zone est de taille nulle : aucun clic ne peut l&apos;atteindre.</source>
        <translation>The area has zero size: no click can reach it.</translation>
    </message>
    <message>
        <source>La zone est entièrement hors de l&apos;image.</source>
        <translation>The area is wholly outside the image.</translation>
    </message>
    <message>
        <source>La zone ne contient aucun pixel.</source>
        <translation>The area holds no pixel.</translation>
    </message>
    <message>
        <source>Aucun clic n&apos;atteint cette zone : les zones qui la précèdent la recouvrent entièrement (dont la zone %1).</source>
        <translation>No click reaches this area: the areas before it cover it wholly (among them area %1).</translation>
    </message>
    <message>
        <source>La zone dépasse de l&apos;image.</source>
        <translation>The area reaches past the image.</translation>
    </message>
    <message>
        <source>La cible mesure %1 × %2 pixels, moins que %3 × %3.</source>
        <translation>The target measures %1 × %2 pixels, less than %3 × %3.</translation>
    </message>
    <message>
        <source>Le polygone se croise : les navigateurs en percent les parties recouvertes deux fois.</source>
        <translation>The polygon crosses itself: browsers leave out the parts it covers twice.</translation>
    </message>
    <message>
        <source>La zone chevauche la zone %1, qui l&apos;emporte là où elles se chevauchent.</source>
        <translation>The area overlaps area %1, which wins where they overlap.</translation>
    </message>
    <message>
        <source>La zone chevauche %1 zones qui la précèdent (dont la zone %2) ; elles l&apos;emportent là où elles se chevauchent.</source>
        <translation>The area overlaps %1 areas before it (among them area %2); they win where they overlap.</translation>
    </message>
</context>
<context>
    <name>ULVChecksPanel</name>
    <message>
        <source>Vérifications actives</source>
        <translation>Active checks</translation>
    </message>
    <message>
        <source>Zone %1</source>
        <translation>Area %1</translation>
    </message>
</context>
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
    <message>
        <source>&amp;Fichier</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Ouvrir une image</source>
        <translation>Open an image</translation>
    </message>
    <message>
        <source>Ouvrir une map</source>
        <translation>Open a map</translation>
    </message>
    <message>
        <source>Ouvrir un fichier .map</source>
        <translation>Open a .map file</translation>
    </message>
    <message>
        <source>Documents récents</source>
        <translation>Recent documents</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Enregistrer en .map</source>
        <translation>Save as a .map file</translation>
    </message>
    <message>
        <source>Enregistrer sous</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Enregistrer sous en .map</source>
        <translation>Save as a new .map file</translation>
    </message>
    <message>
        <source>Exporter en HTML</source>
        <translation>Export to HTML</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Fermer la map</source>
        <translation>Close the map</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Quitter le programme</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>Éditio&amp;n</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Item précédent</source>
        <translation>Previous item</translation>
    </message>
    <message>
        <source>Sélctionner l&apos;item précédent</source>
        <translation>Select the previous item</translation>
    </message>
    <message>
        <source>Item suivant</source>
        <translation>Next item</translation>
    </message>
    <message>
        <source>Sélctionner l&apos;item suivant</source>
        <translation>Select the next item</translation>
    </message>
    <message>
        <source>Couper</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Couper l&apos;item courant</source>
        <translation>Cut the current item</translation>
    </message>
    <message>
        <source>Copier</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Copier l&apos;item courant</source>
        <translation>Copy the current item</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Coller l&apos;item courant</source>
        <translation>Paste the item</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Supprimer l&apos;item courant</source>
        <translation>Delete the current item</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Annuler l&apos;action</source>
        <translation>Undo the last action</translation>
    </message>
    <message>
        <source>Refaire</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Refaire l&apos;action</source>
        <translation>Redo the action</translation>
    </message>
    <message>
        <source>&amp;Affichage</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>Vues</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoomer en avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoomer en arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom normal</source>
        <translation>Normal zoom</translation>
    </message>
    <message>
        <source>Rétablir le zoom normal</source>
        <translation>Back to the normal zoom</translation>
    </message>
    <message>
        <source>Activer/désactiver l&apos;antialiasing</source>
        <translation>Toggle antialiasing</translation>
    </message>
    <message>
        <source>Couleur d&apos;item</source>
        <translation>Item color</translation>
    </message>
    <message>
        <source>Changer la couleur d&apos;item</source>
        <translation>Change the item color</translation>
    </message>
    <message>
        <source>&amp;Outils</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Sélection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil sélection</source>
        <translation>Use the selection tool</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil rectangle</source>
        <translation>Use the rectangle tool</translation>
    </message>
    <message>
        <source>Cercle</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil cercle</source>
        <translation>Use the circle tool</translation>
    </message>
    <message>
        <source>Polygone</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil polygone</source>
        <translation>Use the polygon tool</translation>
    </message>
    <message>
        <source>Main levée</source>
        <translation>Freehand</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil main levée</source>
        <translation>Use the freehand tool</translation>
    </message>
    <message>
        <source>Très lissé</source>
        <translation>Very smooth</translation>
    </message>
    <message>
        <source>Lissé</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Peu lissé</source>
        <translation>Slightly smooth</translation>
    </message>
    <message>
        <source>Très peu lissé</source>
        <translation>Very slightly smooth</translation>
    </message>
    <message>
        <source>Outil main levée très lissé</source>
        <translation>Freehand tool, very smooth</translation>
    </message>
    <message>
        <source>Outil main levée lissé</source>
        <translation>Freehand tool, smooth</translation>
    </message>
    <message>
        <source>Outil main levée peu lissé</source>
        <translation>Freehand tool, slightly smooth</translation>
    </message>
    <message>
        <source>Outil main levée très peu lissé</source>
        <translation>Freehand tool, very slightly smooth</translation>
    </message>
    <message>
        <source>&amp;Langue</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Traduire le programme en français</source>
        <translation>Traduire le programme en français</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Translate the program in english</source>
        <translation>Translate the program in English</translation>
    </message>
    <message>
        <source>&amp;?</source>
        <translation>&amp;?</translation>
    </message>
    <message>
        <source>Site officiel</source>
        <translation>Official web site</translation>
    </message>
    <message>
        <source>Aller sur le site officiel</source>
        <translation>Go to the official web site</translation>
    </message>
    <message>
        <source>À propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>À propos de</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Afficher l&apos;aide</source>
        <translation>Show the help</translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>impossible d&apos;ouvrir le fichier</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>Le fichier n&apos;a pas pu être lu</source>
        <translation>The file could not be read</translation>
    </message>
    <message>
        <source>ligne </source>
        <translation>line </translation>
    </message>
    <message>
        <source>colonne</source>
        <translation>column</translation>
    </message>
    <message>
        <source>Enregistrer un fichier</source>
        <translation>Save a file</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être enregistré</source>
        <translation>The file %1 could not be saved</translation>
    </message>
    <message>
        <source>Des documents modifiés n&apos;ont pas été enregistrés lors de la dernière utilisation du programme. Voulez-vous les restaurer ?</source>
        <translation>Modified documents were not saved the last time the program was used. Do you want to restore them?</translation>
    </message>
    <message>
        <source>Annuler</source>
        <comment>undo</comment>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Maps et pages HTML</source>
        <translation>Maps and HTML pages</translation>
    </message>
    <message>
        <source>Pages HTML</source>
        <translation>HTML pages</translation>
    </message>
    <message>
        <source>map « %1 », ligne %2 : %3</source>
        <translation>map “%1”, line %2: %3</translation>
    </message>
    <message>
        <source>Ces zones de la page ne peuvent pas être montrées ; elles restent dans la page telles quelles :</source>
        <translation>These areas of the page cannot be shown; they stay in the page as they are:</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>Vérifications</source>
        <translation>Checks</translation>
    </message>
    <message>
        <source>Avancer la zone</source>
        <translation>Move area up</translation>
    </message>
    <message>
        <source>Placer la zone avant la précédente dans l&apos;ordre du navigateur</source>
        <translation>Put the area before the previous one in the browser&apos;s order</translation>
    </message>
    <message>
        <source>Reculer la zone</source>
        <translation>Move area down</translation>
    </message>
    <message>
        <source>Placer la zone après la suivante dans l&apos;ordre du navigateur</source>
        <translation>Put the area after the next one in the browser&apos;s order</translation>
    </message>
    <message>
        <source>Zone en premier</source>
        <translation>Area to the top</translation>
    </message>
    <message>
        <source>Placer la zone en tête : elle l&apos;emporte sur toutes les autres</source>
        <translation>Put the area first: it wins over all the others</translation>
    </message>
    <message>
        <source>Zone en dernier</source>
        <translation>Area to the bottom</translation>
    </message>
    <message>
        <source>Placer la zone en fin : toutes les autres l&apos;emportent sur elle</source>
        <translation>Put the area last: all the others win over it</translation>
    </message>
    <message>
        <source>Mode test</source>
        <translation>Test mode</translation>
    </message>
    <message>
        <source>Essayer la carte comme un visiteur : montre la zone qu&apos;un clic activerait</source>
        <translation>Try the map as a visitor: shows the area a click would activate</translation>
    </message>
    <message>
        <source>Le fichier %1 est introuvable</source>
        <translation>The file %1 cannot be found</translation>
    </message>
    <message>
        <source>Le fichier %1 ne peut pas être ouvert : ce n&apos;est ni une map (.map), ni une page HTML, ni une image</source>
        <translation>The file %1 cannot be opened: it is neither a map (.map), nor an HTML page, nor an image</translation>
    </message>
    <message>
        <source>L&apos;image %1 est introuvable</source>
        <translation>The image %1 cannot be found</translation>
    </message>
    <message>
        <source>L&apos;image %1 n&apos;a pas pu être lue</source>
        <translation>The image %1 could not be read</translation>
    </message>
    <message>
        <source>Le fichier %1 existe déjà. Voulez-vous le remplacer ?</source>
        <translation>The file %1 already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>Le document a changé depuis le dernier enregistrement</source>
        <translation>The document has changed since the last save</translation>
    </message>
    <message>
        <source>%1 ne peut pas être ouvert : seuls les fichiers de cet ordinateur peuvent l&apos;être</source>
        <translation>%1 cannot be opened: only files on this computer can be</translation>
    </message>
    <message>
        <source>Zoom ajusté</source>
        <translation>Zoom to fit</translation>
    </message>
    <message>
        <source>Afficher toute l&apos;image</source>
        <translation>Show the whole image</translation>
    </message>
    <message>
        <source>Zoom sur l&apos;item</source>
        <translation>Zoom to area</translation>
    </message>
    <message>
        <source>Ajuster le zoom à l&apos;item courant</source>
        <translation>Fit the zoom to the current item</translation>
    </message>
    <message>
        <source>Tracer</source>
        <translation>Trace</translation>
    </message>
    <message>
        <source>Utiliser l&apos;outil tracer : un clic dans une région de l&apos;image en fait un polygone</source>
        <translation>Use the trace tool: a click in a region of the image makes it a polygon</translation>
    </message>
    <message>
        <source>Écart de couleur admis dans la région tracée (0 à 255)</source>
        <translation>Colour difference allowed within the traced region (0 to 255)</translation>
    </message>
    <message>
        <source>Écart maximal entre le polygone tracé et le bord de la région, en pixels</source>
        <translation>Largest distance between the traced polygon and the region&apos;s edge, in pixels</translation>
    </message>
    <message>
        <source>Tolérance de couleur</source>
        <translation>Colour tolerance</translation>
    </message>
    <message>
        <source>Détail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>Afficher la grille</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <source>Afficher la grille sur l&apos;image</source>
        <translation>Show a grid over the image</translation>
    </message>
    <message>
        <source>Pas de la grille</source>
        <translation>Grid step</translation>
    </message>
    <message>
        <source>%1 pixels</source>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>Autre...</source>
        <translation>Custom...</translation>
    </message>
    <message>
        <source>Autre (%1 pixels)...</source>
        <translation>Custom (%1 pixels)...</translation>
    </message>
    <message>
        <source>Pas de la grille en pixels :</source>
        <translation>Grid step in pixels:</translation>
    </message>
    <message>
        <source>Aimanter à la grille</source>
        <translation>Snap to grid</translation>
    </message>
    <message>
        <source>Aimanter les points dessinés ou déplacés à la grille</source>
        <translation>Snap drawn or moved points to the grid</translation>
    </message>
    <message>
        <source>Aimanter aux items</source>
        <translation>Snap to items</translation>
    </message>
    <message>
        <source>Aimanter les points aux sommets et aux bords des autres items</source>
        <translation>Snap points to the vertices and edges of other items</translation>
    </message>
</context>
<context>
    <name>ULVFindingsTableModel</name>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Avertissement</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Conseil</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Gravité</source>
        <translation>Severity</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Problème</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Règle</source>
        <translation>Rule</translation>
    </message>
</context>
<context>
    <name>ULVHTMLDialog</name>
    <message>
        <source>L&apos;aperçu n&apos;a pas pu être écrit</source>
        <translation>The preview could not be written</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être enregistré</source>
        <translation>The file %1 could not be saved</translation>
    </message>
    <message>
        <source>Création d&apos;un document HTML</source>
        <translation>Create an HTML document</translation>
    </message>
    <message>
        <source>Occidental</source>
        <translation>Western</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>Occidental (Euro)</source>
        <translation>Western (Euro)</translation>
    </message>
    <message>
        <source>Cyrillique</source>
        <translation>Cyrillic</translation>
    </message>
    <message>
        <source>Europe centrale</source>
        <translation>Central European</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>Encodage</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>Titre</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Afficher dans le navigateur</source>
        <translation>Show in browser</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Enregistrer en HTML</source>
        <translation>Save as HTML</translation>
    </message>
    <message>
        <source>Document HTML</source>
        <translation>HTML document</translation>
    </message>
    <message>
        <source>Adaptée à toutes les largeurs d&apos;écran</source>
        <translation>Fits every screen width</translation>
    </message>
    <message>
        <source>Enregistrer en SVG</source>
        <translation>Save as SVG</translation>
    </message>
    <message>
        <source>Image SVG</source>
        <translation>SVG image</translation>
    </message>
</context>
<context>
    <name>ULVPage</name>
    <message>
        <source>l&apos;encodage %1 ne peut pas être lu</source>
        <translation>the encoding %1 cannot be read</translation>
    </message>
    <message>
        <source>la page ne peut pas être analysée</source>
        <translation>the page cannot be parsed</translation>
    </message>
</context>
<context>
    <name>ULVPageDocument</name>
    <message>
        <source>zone « default » (toute l&apos;image)</source>
        <translation>“default” area (the whole image)</translation>
    </message>
    <message>
        <source>cercle de rayon nul ou négatif</source>
        <translation>circle of zero or negative radius</translation>
    </message>
    <message>
        <source>pas assez de coordonnées pour sa forme</source>
        <translation>too few coordinates for its shape</translation>
    </message>
    <message>
        <source>coordonnées hors des limites</source>
        <translation>coordinates out of range</translation>
    </message>
    <message>
        <source>impossible d&apos;ouvrir le fichier</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>la page ne contient aucune map</source>
        <translation>the page holds no map</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être lu</source>
        <translation>The file %1 could not be read</translation>
    </message>
    <message>
        <source>La map n&apos;a pas été retrouvée dans le fichier %1, modifié entre-temps : rien n&apos;a été enregistré</source>
        <translation>The map was not found again in the file %1, which was changed meanwhile: nothing was saved</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être enregistré</source>
        <translation>The file %1 could not be saved</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas été enregistré : les navigateurs le liraient ensuite en %2 au lieu de %3, car sa déclaration d&apos;encodage (&lt;meta charset&gt;) sortirait de ses 1024 premiers octets ou y entrerait. Placez cette déclaration en tête de la page.</source>
        <translation>The file %1 was not saved: browsers would then read it as %2 instead of %3, because its encoding declaration (&lt;meta charset&gt;) would leave its first 1024 bytes or enter them. Move that declaration to the top of the page.</translation>
    </message>
</context>
<context>
    <name>ULVProperties</name>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>ULVPropertiesBrowseEditor</name>
    <message>
        <source>Tous types</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>Ouvrir un fichier</source>
        <translation>Open a file</translation>
    </message>
</context>
<context>
    <name>ULVPropertiesDelegate</name>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
</context>
<context>
    <name>ULVRecentDocuments</name>
    <message>
        <source>Nettoyer</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>ULVScene</name>
    <message>
        <source>Coordonnées invalides</source>
        <translation>Invalid coordinates</translation>
    </message>
    <message>
        <source>Rien n&apos;est tracé : le document n&apos;a pas d&apos;image</source>
        <translation>Nothing traced: the document has no image</translation>
    </message>
    <message>
        <source>Rien n&apos;est tracé : cliquez dans l&apos;image</source>
        <translation>Nothing traced: click inside the image</translation>
    </message>
    <message>
        <source>Rien n&apos;est tracé : la région touche toute l&apos;image</source>
        <translation>Nothing traced: the region touches the whole image</translation>
    </message>
    <message>
        <source>Rien n&apos;est tracé : la région donne moins de 3 points</source>
        <translation>Nothing traced: the region gives fewer than 3 points</translation>
    </message>
</context>
<context>
    <name>ULVStatusbar</name>
    <message>
        <source>Prêt</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Souris</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message numerus="yes">
        <source>%n erreurs</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errors</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n erreur</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errors</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n avertissements</source>
        <translation>
            <numerusform>%n warning</numerusform>
            <numerusform>%n warnings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n avertissement</source>
        <translation>
            <numerusform>%n warning</numerusform>
            <numerusform>%n warnings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n conseils</source>
        <translation>
            <numerusform>%n hint</numerusform>
            <numerusform>%n hints</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n conseil</source>
        <translation>
            <numerusform>%n hint</numerusform>
            <numerusform>%n hints</numerusform>
        </translation>
    </message>
</context>
</TS>
