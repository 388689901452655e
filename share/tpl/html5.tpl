<!DOCTYPE html>
<html lang="{{ULV_LANG}}">
<head>
<meta charset="{{ULV_ENCODING}}">
<meta name="generator" content="{{ULV_SOFTWARE}}">
<meta name="description" content="{{ULV_DESCRIPTION}}">
<title>{{ULV_TITLE}}</title>
</head>
<body>
<div>
{{ULV_MAP_CODE}}</div>
</body>
</html>
