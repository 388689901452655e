<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">
<html lang="{{ULV_LANG}}">
<head>
<meta http-equiv="Content-Type" content="text/html; charset={{ULV_ENCODING}}">
<meta name="generator" content="{{ULV_SOFTWARE}}">
<meta name="description" content="{{ULV_DESCRIPTION}}">
<title>{{ULV_TITLE}}</title>
</head>
<body>
<div>
{{ULV_MAP_CODE}}</div>
</body>
</html>
