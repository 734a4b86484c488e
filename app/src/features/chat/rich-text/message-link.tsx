import { normalizeUrl } from '@lurq/core';
import type { CSSProperties, MouseEvent, ReactNode } from 'react';

export interface MessageLinkProps {
  /** The address as found in the text; it is normalised again before it becomes an href. */
  url: string;
  children: ReactNode;
  /** Opens the link through the link check; absent when links are read-only. */
  onPress?: (url: string) => void;
  style?: CSSProperties;
}

/**
 * A link in a message. Only a normalised http(s) address becomes the href (for hover and copy); the web view
 * never follows it itself: every click, middle click and key press is stopped here and, when links may open,
 * handed to the opener, which asks the server first. A text that does not normalise is drawn as plain text.
 */
export function MessageLink({ url, children, onPress, style }: MessageLinkProps) {
  const href = normalizeUrl(url);
  if (href === null) return <>{children}</>;
  const press = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.button === 0) onPress?.(href);
  };
  return (
    <a
      href={href}
      rel="noopener noreferrer nofollow"
      draggable={false}
      onClick={press}
      onAuxClick={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
      style={{ textDecoration: 'underline', cursor: 'pointer', wordBreak: 'break-all', ...style }}
    >
      {children}
    </a>
  );
}
