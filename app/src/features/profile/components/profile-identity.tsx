import type { ProfileCardView } from '@lurq/core';
import type { ReactNode } from 'react';
import { copyText } from '../../../ui/clipboard/copy-text';
import { useElementWidth } from '../../../ui/hooks/use-element-width';
import { Icon } from '../../../ui/icons/icon';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { identityAvatarSize, nicknameFontSize } from './identity-metrics';
import { ProfileAvatar } from './profile-avatar';
import { ProfileFacts } from './profile-facts';
import { ProfileTags } from './profile-tags';

export interface ProfileIdentityProps {
  nickname: string | null | undefined;
  avatar: string | null | undefined;
  /** The public number; undefined hides the line, null shows it as still being issued. */
  lurqNo?: string | null;
  card: ProfileCardView;
  /** The own page: the empty about text invites, and `emptyGuide` takes the about section's place. */
  own: boolean;
  emptyGuide?: ReactNode;
  onAvatarPress?: () => void;
  /** Drawn over the avatar at its size (the upload progress). */
  avatarOverlay?: (size: number) => ReactNode;
}

/** Who the person is: avatar, name, public number, facts, about text and tags. */
export function ProfileIdentity(props: ProfileIdentityProps) {
  const { t } = useI18n();
  const [measure, width] = useElementWidth<HTMLDivElement>(360);
  const size = identityAvatarSize(width);
  const name = props.nickname?.trim() ? props.nickname : null;
  const shownName = name ?? t('profile.setup.nicknamePlaceholder');
  const nameSize = nicknameFontSize(shownName, width - 48);
  const copy = async () => {
    if (!props.lurqNo) return;
    showToast(t((await copyText(props.lurqNo)) ? 'profile.lurqNoCopied' : 'profile.lurqNoCopyFailed'));
  };
  const avatar = (
    <span style={{ position: 'relative', display: 'inline-block', width: size, height: size }}>
      <ProfileAvatar value={props.avatar} name={name} size={size} />
      {props.avatarOverlay?.(size)}
    </span>
  );
  return (
    <div ref={measure} style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: 24 }}>
      {props.onAvatarPress ? (
        <button
          type="button"
          aria-label={t('profile.avatar.change')}
          onClick={props.onAvatarPress}
          style={{ border: 'none', background: 'none', padding: 0, cursor: 'pointer' }}
        >
          {avatar}
        </button>
      ) : (
        avatar
      )}
      <h1
        style={{
          margin: 0,
          maxWidth: '100%',
          fontSize: nameSize,
          fontWeight: weight.black,
          whiteSpace: 'nowrap',
          overflow: 'hidden',
          textOverflow: 'ellipsis',
          color: name ? color.textPrimary : color.textTertiary,
        }}
      >
        {shownName}
      </h1>
      {props.lurqNo !== undefined ? (
        <button
          type="button"
          onClick={() => void copy()}
          disabled={!props.lurqNo}
          style={{
            display: 'inline-flex',
            alignItems: 'center',
            gap: 6,
            border: 'none',
            background: 'none',
            color: color.textSecondary,
            fontSize: fontSize.sm,
            cursor: props.lurqNo ? 'pointer' : 'default',
          }}
        >
          <span>{`${t('profile.lurqNoLower')} ${props.lurqNo ?? t('profile.lurqNoPending')}`}</span>
          {props.lurqNo ? <Icon name="copy" size={14} color={color.textSecondary} /> : null}
        </button>
      ) : null}
      <ProfileFacts card={props.card} />
      {props.own && props.emptyGuide ? (
        <div style={{ alignSelf: 'stretch' }}>{props.emptyGuide}</div>
      ) : (
        <section style={{ alignSelf: 'stretch', display: 'grid', gap: 8 }}>
          <h2 style={{ margin: 0, fontSize: fontSize.sm, fontWeight: weight.bold, color: color.textTertiary }}>
            {t('profile.page.about')}
          </h2>
          <p
            style={{
              margin: 0,
              fontSize: fontSize.base,
              color: props.card.about ? color.textBody : color.textTertiary,
              whiteSpace: 'pre-wrap',
            }}
          >
            {props.card.about ?? t(props.own ? 'profile.page.ownerEmptyAbout' : 'profile.page.emptyAbout')}
          </p>
        </section>
      )}
      <ProfileTags tags={props.card.tags} />
    </div>
  );
}
