import { Button, Group, PinInput, Text } from '@mantine/core';
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState, type FormEvent, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { showErrorToast, showSuccessToast } from '../../kit';
import { serviceQueries } from '../service/queries';
import { markReferralPending } from '../service/referral';
import { signInErrorText, verifySignInCode } from '../service/signIn';

const CODE_LENGTH = 6;
export const CODE_COUNTDOWN_SECONDS = 120;

/** 2:00, 0:59, … */
export function formatCountdown(seconds: number): string {
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

function useCountdown(from: number): number {
  const [left, setLeft] = useState(from);
  useEffect(() => {
    const timer = window.setInterval(() => setLeft((value) => Math.max(0, value - 1)), 1000);
    return () => window.clearInterval(timer);
  }, []);
  return left;
}

/**
 * A click puts the caret where it lands, often before the box's digit, and
 * the box would then keep its old digit instead of the typed one. Selecting
 * the content once the button is released makes a typed digit replace it,
 * as a focus by keys already does; the release's own default would collapse
 * that selection to the click's point again.
 */
function selectBoxContent(event: MouseEvent<HTMLInputElement>) {
  event.preventDefault();
  event.currentTarget.select();
}

const boxProps = () => ({ onMouseUp: selectBoxContent });

interface CodeStepProps {
  mobile: string;
  code: string;
  onCodeChange(code: string): void;
  /** Back to the number (edit it, or send a new code). */
  onBack(): void;
  /** Signed in: the page returns to its first step. */
  onSignedIn(): void;
}

/** Sign-in step 2: the six-digit code, with a countdown before it can be sent again. */
export function CodeStep({ mobile, code, onCodeChange, onBack, onSignedIn }: CodeStepProps) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [error, setError] = useState<string | null>(null);
  const [verifying, setVerifying] = useState(false);
  // Counts refused codes; each one hands the focus back to the first box.
  const [refusals, setRefusals] = useState(0);
  const firstBox = useRef<HTMLInputElement>(null);
  const secondsLeft = useCountdown(CODE_COUNTDOWN_SECONDS);
  const complete = /^\d{6}$/.test(code);

  // The boxes were disabled while the code was checked, which dropped the
  // focus; once they are enabled again the first box takes it back, its digit
  // selected, so the corrected code is typed over the old one from the start.
  useEffect(() => {
    if (refusals > 0) firstBox.current?.focus();
  }, [refusals]);

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!complete || verifying) return;
    setError(null);
    setVerifying(true);
    const result = await verifySignInCode(mobile, code);
    setVerifying(false);
    if (!result.status) {
      const text = signInErrorText(result, 'Invalid or expired code.');
      setError(text);
      setRefusals((count) => count + 1);
      showErrorToast(text);
      return;
    }
    const message = typeof result.message === 'string' && result.message ? result.message : null;
    showSuccessToast(message ?? 'Welcome back.');
    void queryClient.refetchQueries({ queryKey: serviceQueries.myInvitations().queryKey });
    if (result.data?.is_new === true) {
      markReferralPending();
      void navigate('/referral', { replace: true });
    } else {
      void navigate('/');
    }
    onSignedIn();
  }

  return (
    <form className="vq-signin-form" onSubmit={submit} noValidate>
      <Text size="sm" className="vq-signin-muted">
        Enter the 6-digit code sent to <strong>{mobile}</strong>
      </Text>
      {/* The first box takes the focus as the step is put on the page, before
          it is drawn: a digit typed the moment the step shows must land in
          it, and a focus left to a later frame would let it go to the page. */}
      <PinInput
        ref={firstBox}
        getInputProps={boxProps}
        autoFocus
        length={CODE_LENGTH}
        type="number"
        oneTimeCode
        value={code}
        onChange={onCodeChange}
        error={error !== null}
        disabled={verifying}
        aria-label="Verification code"
        className="vq-signin-pin"
      />
      {error !== null && <div className="vq-signin-error" role="alert">{error}</div>}
      <Group justify="space-between" gap="xs">
        <Button variant="subtle" size="compact-sm" disabled={verifying || secondsLeft > 0} onClick={onBack}>
          Edit number
        </Button>
        {secondsLeft > 0 ? (
          <Text size="sm" className="vq-signin-muted" aria-live="polite">
            {formatCountdown(secondsLeft)}
          </Text>
        ) : (
          <Button variant="subtle" size="compact-sm" disabled={verifying} onClick={onBack}>
            Resend code
          </Button>
        )}
      </Group>
      <Button type="submit" fullWidth loading={verifying} disabled={!complete || verifying}>
        Verify &amp; continue
      </Button>
    </form>
  );
}
